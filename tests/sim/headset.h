#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

#include "tests/sim/recorder.h"
#include "tests/sim/usb_device.h"

namespace sim {

/// The default is a headset that the library knows, with media keys, call control, a speaker and a
/// microphone.
struct HeadsetModel {
    uint16_t vendor_id = maker_vendor_id();
    uint16_t product_id = 0x0180;
    std::wstring product = L"Velk Headset";
    std::wstring serial = unique_serial();

    uint8_t input_report_id = 2;
    uint8_t output_report_id = 2;
    size_t input_length = 2;
    size_t output_length = 2;

    /// Whether the report descriptor names the hook usages, from which a host can tell the ids.
    bool declares_hook_usages = true;

    /// Call control on usage page 0xFF58 instead of 0xFFFF, with the input bits one further left.
    bool shifted_input = false;

    /// The endpoints are named "Speakers (<product>)" and "Microphone (<product>)".
    bool has_audio = true;

    /// Whether the hook switch follows the host's off-hook bit and reports that it has moved.
    bool echoes_hook = false;

    /// How long the headset takes to accept an output report; zero makes it answer at once.
    std::chrono::milliseconds output_time = std::chrono::milliseconds(1);
};

/// A headset that records what it is told to indicate and has its buttons pressed.
class Headset : public UsbDevice {
public:
    // The bits of the output byte.
    static constexpr uint8_t kRinging = 0x09;
    static constexpr uint8_t kOffHook = 0x02;
    static constexpr uint8_t kMuted = 0x14;
    static constexpr uint8_t kOnline = 0x20;
    static constexpr uint8_t kHeld = 0x40;
    static constexpr uint8_t kVendor = 0x80;

    enum class Button : uint8_t { Flash = 0x02, Redial = 0x04, Mute = 0x08, Drop = 0x10 };

    /// The index of the call-control collection; the media keys come first.
    static constexpr size_t kCallControl = 1;

    explicit Headset(const HeadsetModel& model = {});

    const HeadsetModel& model() const { return model_; }

    /// The output bytes, without their report id.
    Recorder<uint8_t>& outputs() { return outputs_; }

    // Input is lost unless the host has the device open; wait for `is_being_read` first.

    /// Two reports: down and up.
    void press(Button button);

    /// One report each, also when the hook switch is there already.
    void go_off_hook();
    void go_on_hook();

    /// One report with exactly these bits; bit 0 moves the hook switch.
    void send_input(uint8_t bits);

    bool is_off_hook() const;

private:
    void on_output_report(size_t collection, const Bytes& report) override;
    void on_power_lost() override;
    void report_input(uint8_t bits);

    const HeadsetModel model_;
    Recorder<uint8_t> outputs_;
    mutable std::mutex hook_mutex_;  // Held while reporting, so reports agree with the switch.
    bool off_hook_ = false;
};

}  // namespace sim
