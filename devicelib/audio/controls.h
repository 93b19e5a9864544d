// The adjustable settings of an audio endpoint.
#pragma once

#include <functional>

#include "devicelib/base/result.h"

namespace norv::ruvo {
namespace audio {

/// Usable from any thread, also after the endpoint has gone. What Windows refuses is logged and is `GenericFailure`.
class VolumeLevel {
public:
    virtual ~VolumeLevel() = default;

    virtual result_e get_volume_level_db(float& level) = 0;
    virtual result_e set_volume_level_db(float level) = 0;

    /// The level from 0 to 100.
    virtual result_e get_volume_level_scalar(int& percent) = 0;
    virtual result_e set_volume_level_scalar(int percent) = 0;
};

/// Threads and failures are as for `VolumeLevel`.
class Mute {
public:
    virtual ~Mute() = default;

    virtual result_e get_mute(bool& muted) = 0;
    virtual result_e set_mute(bool muted) = 0;
};

class Control : public VolumeLevel, public Mute {};

}  // namespace audio

namespace wasapi {

/// A subscription to a control's changes, made and ended by one thread at a time.
class ControlListener {
public:
    virtual ~ControlListener() = default;

    /// `on_change` runs on a thread of Windows, after every change of the level or the mute state.
    virtual void subscribe_control_change_event(std::function<void()> on_change) = 0;

    /// Once this returns the function is not running on another thread and is not called again.
    virtual void unsubscribe_control_change_event() = 0;
};

class ControlWithEvents : public audio::Control, public ControlListener {};

}  // namespace wasapi
}  // namespace norv::ruvo
