#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/sim/usb_device.h"
#include "tests/sim/windows/redirection.h"

struct IAudioEndpointVolumeCallback;
struct IMMNotificationClient;

namespace sim {

/// One part of the topology behind an endpoint. Parts name each other by their index; the endpoint is connected to 0.
struct AudioPart {
    enum class Kind { Jack, Stream, Bridge, Volume, Mute, Sum };  // The first three are connectors.

    Kind kind;
    std::vector<std::size_t> next = {};  ///< The neighbours away from the endpoint.
    std::optional<std::size_t> connected_to = {};
};

/// Earphones with a master volume, fed by the computer and, through the sidetone's volume and mute, by the microphone.
std::vector<AudioPart> earphones_topology();
inline constexpr std::size_t kSidetoneVolume = 6;
inline constexpr std::size_t kSidetoneMute = 7;

/// A jack, a volume and the computer's stream.
std::vector<AudioPart> plain_topology();

struct EndpointModel {
    Flow flow = Flow::Render;
    std::wstring friendly_name = {};

    /// The device node of the audio adapter, whose class is "MEDIA".
    std::wstring adapter_instance_id = {};

    /// Without parts the endpoint has no hardware topology.
    std::vector<AudioPart> parts = flow == Flow::Render ? earphones_topology() : plain_topology();

    /// Of every volume part.
    float minimum_db = -30;
    float maximum_db = 0;

    /// What a driver that offloads USB audio to a signal processor stores about the real device.
    std::wstring offload_target = {};
};

/// The state of a control: a part's level is in decibels, the master volume's from 0 to 1.
struct AudioLevel {
    float level = 0;
    bool muted = false;
};

/// Stands for an endpoint's master volume where a part's index is asked for.
inline constexpr std::size_t kMasterVolume = static_cast<std::size_t>(-1);

struct AudioState;

/// Core Audio, behind `CoCreateInstance`. It notifies from a thread of its own, and every operation is thread-safe.
class CoreAudio {
public:
    CoreAudio();
    ~CoreAudio();

    // Each answers with the endpoint's id, which is the same whenever the same endpoint comes back.
    std::wstring add(const EndpointModel& model);
    std::wstring find(const std::wstring& friendly_name) const;

    void remove(const std::wstring& id);
    void remove_adapter(const std::wstring& adapter_instance_id);

    /// The id by which `IMMDeviceEnumerator::GetDevice` finds an adapter.
    static std::wstring adapter_id(const std::wstring& adapter_instance_id);

    AudioLevel level(const std::wstring& id, std::size_t part) const;

    /// The user turns a knob.
    void set_level(const std::wstring& id, std::size_t part, AudioLevel level);

    /// Until `mend`, a call such as "IPart::GetName" fails: on the objects of one endpoint, or without an id on all.
    void fail(const std::string& call, const std::wstring& id = {});
    void mend();

    /// The names of the calls made since the last time.
    std::set<std::string> take_calls();

    /// How many clients and control callbacks are registered.
    std::size_t registrations() const;

    // For notifications that no change of the simulated devices causes; `send` runs on the notification thread.
    void notify_clients(std::function<void(IMMNotificationClient&)> send);
    void notify_volume_callbacks(const std::wstring& id, std::function<void(IAudioEndpointVolumeCallback&)> send);

    /// Waits until every notification so far has been delivered.
    void flush();

    /// Broken rules, and the references, strings, registrations and initialisations that are still held.
    std::vector<std::string> problems() const;

    /// The functions of COM through which Core Audio is reached and its leaks are seen.
    static std::vector<Hook> hooks();

private:
    const std::unique_ptr<AudioState> state_;
};

}  // namespace sim
