#pragma once

#include <mutex>
#include <optional>

#include "devicelib/audio/com_win.h"
#include "devicelib/audio/controls.h"
#include "devicelib/audio/volume_scale.h"

#include <devicetopology.h>

namespace norv::ruvo::wasapi {

class PAudioDeviceEventHandler;

/// How much of the microphone is heard in the earphones: a volume node and a mute node of the device's topology. A
/// read that fails writes nothing. Without a usable range of decibels the percent operations are `GenericFailure`.
class SidetoneLevelControl final : public ControlWithEvents {
public:
    SidetoneLevelControl(ComPtr<IAudioVolumeLevel> volume, ComPtr<IPart> volume_part, ComPtr<IAudioMute> mute,
                         ComPtr<IPart> mute_part);
    ~SidetoneLevelControl() override;

    result_e get_volume_level_db(float& level) override;
    result_e set_volume_level_db(float level) override;
    result_e get_volume_level_scalar(int& percent) override;
    result_e set_volume_level_scalar(int percent) override;
    result_e get_mute(bool& muted) override;
    result_e set_mute(bool muted) override;
    result_e get_volume_range_db(float& minimum, float& maximum, float& step);

    /// Throws `std::logic_error` while subscribed, and `ruvo_exception` with `FailedToRegisterControlChangeCallback`
    /// when Windows refuses.
    void subscribe_control_change_event(std::function<void()> on_change) override;
    void unsubscribe_control_change_event() override;

private:
    bool check_scale() const;

    const std::shared_ptr<ComApartment> apartment_ = ComApartment::acquire();
    std::mutex mutex_;  ///< For the two controls; not for the parts, where Windows may wait for a notification.
    const ComPtr<IAudioVolumeLevel> volume_;
    const ComPtr<IPart> volume_part_;
    const ComPtr<IAudioMute> mute_;
    const ComPtr<IPart> mute_part_;
    ComPtr<PAudioDeviceEventHandler> sink_;  ///< Empty while nobody is subscribed.
    std::optional<audio::VolumeScale> scale_;
};

}  // namespace norv::ruvo::wasapi
