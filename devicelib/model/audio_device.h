#pragma once

#include <functional>
#include <memory>
#include <string>

#include "devicelib/base/result.h"
#include "devicelib/vocabulary/device_enums.h"

namespace norv::ruvo {

struct enumerator_event_t;

enum class audio_control_e {
    RenderVolume = 0,
    RenderMute = 1,
    SidetoneVolume = 2,
    SidetoneMute = 3,
    CaptureVolume = 4,
    CaptureMute = 5,
};

namespace audio {

class Mute;
class VolumeLevel;

/// Receives the `SettingsChanged` events of an endpoint's controls, on any thread.
using event_callback_t = std::function<void(const enumerator_event_t&)>;

/// The audio side of one device: its endpoints and their controls. Safe to use from any thread.
class Device {
public:
    virtual ~Device() = default;

    /// The controls go on answering calls but report no more changes.
    virtual void unsubscribe_all() = 0;
    virtual result_e add_endpoint(const std::wstring& endpoint_id, event_callback_t callback) = 0;
    virtual void remove_endpoint(const std::wstring& endpoint_id) = 0;

    virtual bool has_control(audio_control_e control) = 0;
    /// Empty when no endpoint has the control.
    virtual std::shared_ptr<VolumeLevel> get_volume_level_control(audio_control_e control) = 0;
    virtual std::shared_ptr<Mute> get_mute_control(audio_control_e control) = 0;

    /// `EndpointNotFound`, with the text untouched, while there is no endpoint of that type.
    virtual result_e get_endpoint_name(audio_endpoint_e type, std::wstring& name) = 0;
    virtual result_e get_endpoint_id(audio_endpoint_e type, std::wstring& id) = 0;

    /// `Success` when `has_control`, else `FeatureUnsupported`.
    virtual result_e check_control(audio_control_e control) = 0;
};

}  // namespace audio
}  // namespace norv::ruvo
