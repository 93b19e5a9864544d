#pragma once

#include "devicelib/audio/com_win.h"
#include "devicelib/audio/controls.h"

#include <endpointvolume.h>

namespace norv::ruvo::wasapi {

class AudioEndpointVolumeCallback;

/// An endpoint's master volume and mute. A read that fails writes 0 % or "not muted".
class EndpointVolumeLevelControl final : public ControlWithEvents {
public:
    /// Throws `ruvo_exception` with `EndpointNotFound` when the endpoint's volume cannot be reached.
    explicit EndpointVolumeLevelControl(IMMDevice& device);
    ~EndpointVolumeLevelControl() override;

    result_e get_volume_level_db(float& level) override;
    result_e set_volume_level_db(float level) override;
    result_e get_volume_level_scalar(int& percent) override;
    result_e set_volume_level_scalar(int percent) override;
    result_e get_mute(bool& muted) override;
    result_e set_mute(bool muted) override;
    result_e get_volume_range_db(float& minimum, float& maximum, float& step);

    /// Replaces an earlier subscription. A failure is only logged.
    void subscribe_control_change_event(std::function<void()> on_change) override;
    void unsubscribe_control_change_event() override;

private:
    const std::shared_ptr<ComApartment> apartment_ = ComApartment::acquire();
    ComPtr<IAudioEndpointVolume> volume_;
    ComPtr<AudioEndpointVolumeCallback> callback_;  ///< Empty while nobody is subscribed.
};

}  // namespace norv::ruvo::wasapi
