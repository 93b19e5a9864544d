#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/sim/recorder.h"
#include "tests/sim/usb_device.h"

namespace sim {

struct LightModel {
    uint16_t vendor_id = maker_vendor_id();
    uint16_t product_id = 0x0074;
    std::wstring product = L"Velk Busylight";

    /// At most 20 ASCII characters; told over the protocol.
    std::wstring serial = unique_serial();

    /// The serial of the USB descriptor, when it is not the same.
    std::optional<std::wstring> usb_serial = {};

    std::array<uint8_t, 3> firmware = {1, 4, 27};

    /// How long the light takes to accept a request; zero makes it answer at once.
    std::chrono::milliseconds output_time = std::chrono::milliseconds(1);
};

struct Rgb {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    bool operator==(const Rgb&) const = default;
};

/// What a light shows and sounds, in the device's own values.
struct LightState {
    enum class Mode : uint8_t { Off = 0, Steady = 1, Flash = 2, Breath = 3 };
    enum class Ringer : uint8_t { Silent = 0, Repeat = 1, Timed = 3 };

    Rgb color = {};
    Mode mode = Mode::Off;
    uint16_t on_ms = 0;      ///< Flash only.
    uint16_t off_ms = 0;     ///< Flash only.
    uint32_t breath_ms = 0;  ///< Breath only.
    uint8_t volume = 0;
    uint8_t ringtone = 0;
    Ringer ringer = Ringer::Silent;

    bool operator==(const LightState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& color);
std::ostream& operator<<(std::ostream& out, const LightState& state);

/// A busylight that speaks the 64-byte protocol. A malformed request is a violation.
class Light : public UsbDevice {
public:
    /// Turns the right answer into the blocks that are sent instead: none, wrong ones, several.
    using Tamper = std::function<std::vector<Bytes>(Bytes answer)>;

    /// The index of the light's only collection.
    static constexpr size_t kProtocol = 0;

    explicit Light(const LightModel& model = {});

    const LightModel& model() const { return model_; }

    /// The state right now, which may be half-way between two of `states`.
    LightState state() const;

    /// Every request, all 64 bytes.
    Recorder<Bytes>& packets() { return packets_; }

    /// The state after each ringtone command, with which a host ends an update.
    Recorder<LightState>& states() { return states_; }

    /// Applies to every later answer; an empty function makes the light honest again.
    void tamper(Tamper tamper);

    /// Keeps the answers back until `release_answers` sends them, late.
    void hold_answers();
    void release_answers();

    /// From now on every read that finds nothing waiting gets `chatter` at once, as from a light that never falls
    /// silent, until it is given nothing.
    void keep_talking(std::optional<Bytes> chatter);

private:
    void on_output_report(size_t collection, const Bytes& request) override;
    void on_power_lost() override;
    std::optional<Bytes> unprompted_report(size_t collection) override;

    // With `state_mutex_` held.
    Bytes execute(const Bytes& request);
    Bytes device_info() const;
    uint8_t set_leds(const Bytes& request);
    uint8_t set_ringer(const Bytes& request);

    void send_answer(Bytes answer);

    const LightModel model_;
    Recorder<Bytes> packets_;
    Recorder<LightState> states_;

    mutable std::mutex state_mutex_;
    LightState state_;
    bool saw_invalid_command_ = false;
    uint32_t checksum_ = 0;  // The sum of the firmware bytes received.
    Tamper tamper_;
    std::optional<std::vector<Bytes>> held_answers_;

    // Read under the device's lock, and so guarded by a mutex that is never held while calling the device.
    std::mutex chatter_mutex_;
    std::optional<Bytes> chatter_;
};

}  // namespace sim
