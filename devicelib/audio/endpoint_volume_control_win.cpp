/*
 * Reads and sets an endpoint's master volume and mute through IAudioEndpointVolume, and passes on
 * the changes that Windows reports. Each subscription has its own callback object, which is
 * registered with Windows and replaced as a whole. Ending one closes the callback's gate first and
 * unregisters it afterwards.
 */
#include "devicelib/audio/endpoint_volume_control_win.h"

#include "devicelib/audio/change_sink_win.h"
#include "devicelib/audio/volume_scale.h"
#include "devicelib/base/exception.h"
#include "devicelib/base/log.h"

namespace norv::ruvo::wasapi {

class AudioEndpointVolumeCallback final : public ChangeSink<IAudioEndpointVolumeCallback> {
public:
    using ChangeSink::ChangeSink;

    // Runs on a thread of Windows. The data carries the new state but is only logged; the
    // subscriber is told that something changed and reads the state itself.
    HRESULT STDMETHODCALLTYPE OnNotify(AUDIO_VOLUME_NOTIFICATION_DATA* data) noexcept override {
        if (data == nullptr) {
            log_information(L"AudioEndpointVolumeCallback::OnNotify: notify parameter is null");
            return E_INVALIDARG;
        }
        // Capturing the bare pointer is enough, because deliver runs the function before it
        // returns and the data need only last for this call.
        return deliver([data] {
            // The first channel is read only if there is one; with nChannels at 0 the log shows
            // 0.0 instead.
            log_debug(L"OnNotify:  '{}', '{}', '{}', '{}', '{}'", guid_to_string(data->guidEventContext), data->bMuted,
                      data->fMasterVolume, data->nChannels, data->nChannels > 0 ? data->afChannelVolumes[0] : 0.0f);
        });
    }
};

EndpointVolumeLevelControl::EndpointVolumeLevelControl(IMMDevice& device) {
    if (log_if_failed(activate(device, volume_), L"Failed to register endpoint volume") || !volume_) {
        throw ruvo_exception(result_e::EndpointNotFound,
                             L"EndpointVolumeLevelControl: Failed to activate volume endpoint");
    }
}

EndpointVolumeLevelControl::~EndpointVolumeLevelControl() {
    unsubscribe_control_change_event();
}

result_e EndpointVolumeLevelControl::get_volume_level_db(float& level) {
    return to_result(volume_->GetMasterVolumeLevel(&level), L"Failed to get volume level");
}

result_e EndpointVolumeLevelControl::set_volume_level_db(float level) {
    // The null event context marks no sender, and OnNotify filters nothing, so a change made
    // through this object is reported to its own subscriber as well.
    return to_result(volume_->SetMasterVolumeLevel(level, nullptr), L"Failed to set volume level");
}

result_e EndpointVolumeLevelControl::get_volume_level_scalar(int& percent) {
    float scalar = 0;
    const result_e result =
        to_result(volume_->GetMasterVolumeLevelScalar(&scalar), L"Failed to get scalar volume level");
    percent = result == result_e::Success ? audio::fraction_to_percent(scalar) : 0;
    return result;
}

result_e EndpointVolumeLevelControl::set_volume_level_scalar(int percent) {
    // Maps 37 to 0.37. The range is not checked here: 150 becomes 1.5, which Windows refuses, and
    // the caller gets GenericFailure.
    return to_result(volume_->SetMasterVolumeLevelScalar(static_cast<float>(percent) / 100.0f, nullptr),
                     L"Failed to set scalar volume level");
}

result_e EndpointVolumeLevelControl::get_mute(bool& muted) {
    BOOL state = FALSE;
    const result_e result = to_result(volume_->GetMute(&state), L"Failed to get mute");
    // Both conditions are needed to report "muted", so a failed read gives false and the caller
    // must look at the result to tell the two apart.
    muted = result == result_e::Success && state != FALSE;
    return result;
}

result_e EndpointVolumeLevelControl::set_mute(bool muted) {
    return to_result(volume_->SetMute(muted, nullptr), L"Failed to set mute");
}

result_e EndpointVolumeLevelControl::get_volume_range_db(float& minimum, float& maximum, float& step) {
    return to_result(volume_->GetVolumeRange(&minimum, &maximum, &step), L"Failed to get volume range");
}

void EndpointVolumeLevelControl::subscribe_control_change_event(std::function<void()> on_change) {
    // Ends the earlier subscription before callback_ is overwritten, as its object is needed to
    // unregister it.
    unsubscribe_control_change_event();
    callback_ = make_com_object<AudioEndpointVolumeCallback>(std::move(on_change));
    if (FAILED(volume_->RegisterControlChangeNotify(callback_.Get()))) {
        log_critical(
            L"EndpointVolumeLevelControl::subscribe_control_change_event: failed to register notification for the endpoint");
        // An empty pointer stands for "not subscribed", so a later unsubscribe does not try to
        // unregister an object that was never registered.
        callback_.Reset();
    }
}

void EndpointVolumeLevelControl::unsubscribe_control_change_event() {
    if (!callback_) {
        return;
    }
    // Closing comes first because it is what guarantees that no report runs on another thread
    // afterwards. That holds even if unregistering fails and Windows keeps the object: its later
    // notifications stop at the closed gate.
    callback_->close();
    if (FAILED(volume_->UnregisterControlChangeNotify(callback_.Get()))) {
        log_critical(
            L"EndpointVolumeLevelControl::unsubscribe_control_change_event: failed to unregister notification for the endpoint");
    }
    callback_.Reset();
}

}  // namespace norv::ruvo::wasapi
