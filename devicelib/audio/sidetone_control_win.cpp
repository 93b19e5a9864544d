/*
 * Controls a volume node and a mute node through WASAPI and passes their change notifications to
 * one subscriber. The constructor asks for the level range once and keeps a scale made from it;
 * the percent calls convert with that scale and then go through the decibel calls. Those take the
 * mutex themselves, and it is not recursive, so a method that calls them must not hold it.
 * Subscribing and unsubscribing work on the sink without that mutex and must not overlap.
 */
#include "devicelib/audio/sidetone_control_win.h"

#include <stdexcept>

#include "devicelib/audio/change_sink_win.h"
#include "devicelib/base/exception.h"
#include "devicelib/base/log.h"

namespace norv::ruvo::wasapi {

// Level and range calls all address this one channel, so other channels of the node are neither
// read nor set.
constexpr UINT first_channel = 0;

// One object is registered with both parts, so the subscriber's function takes no hint of whether
// volume or mute has changed. The function goes to the base constructor, and the lambda below only
// logs.
class PAudioDeviceEventHandler final : public ChangeSink<IControlChangeNotify> {
public:
    using ChangeSink::ChangeSink;

    HRESULT STDMETHODCALLTYPE OnNotify(DWORD sender_process_id, LPCGUID event_context) noexcept override {
        // The capture copies the pointer and not the GUID behind it, so the lambda has to run
        // before OnNotify returns.
        return deliver([=] {
            if (event_context != nullptr) {
                log_trace(L"PAudioDeviceEventHandler::OnNotify: sender process id: {}, event context: {}",
                          sender_process_id, guid_to_string(*event_context));
            } else {
                log_trace(L"PAudioDeviceEventHandler::OnNotify: sender process id: {}, no event context",
                          sender_process_id);
            }
        });
    }
};

SidetoneLevelControl::SidetoneLevelControl(ComPtr<IAudioVolumeLevel> volume, ComPtr<IPart> volume_part,
                                           ComPtr<IAudioMute> mute, ComPtr<IPart> mute_part)
    : volume_(std::move(volume)),
      volume_part_(std::move(volume_part)),
      mute_(std::move(mute)),
      mute_part_(std::move(mute_part)) {
    float minimum = 0;
    float maximum = 0;
    float step = 0;
    // A failed query is not fatal: the scale stays empty, which blocks only the percent calls. The
    // volume control must not be null, because it is already used here.
    if (get_volume_range_db(minimum, maximum, step) == result_e::Success) {
        scale_ = audio::VolumeScale::from_range(minimum, maximum);
    }
}

SidetoneLevelControl::~SidetoneLevelControl() {
    unsubscribe_control_change_event();
}

result_e SidetoneLevelControl::get_volume_level_db(float& level) {
    const std::lock_guard lock(mutex_);
    return to_result(volume_->GetLevel(first_channel, &level),
                     L"SidetoneLevelControl::get_volume_level_db: failed to get volume level");
}

result_e SidetoneLevelControl::set_volume_level_db(float level) {
    const std::lock_guard lock(mutex_);
    // Without an event context, OnNotify receives no GUID by which this change could be
    // recognised.
    return to_result(volume_->SetLevel(first_channel, level, nullptr),
                     L"SidetoneLevelControl::set_volume_level_db: failed to set volume level");
}

result_e SidetoneLevelControl::get_volume_level_scalar(int& percent) {
    float level = 0;
    if (!check_scale() || get_volume_level_db(level) != result_e::Success) {
        return result_e::GenericFailure;
    }
    percent = scale_->to_percent(level);
    return result_e::Success;
}

result_e SidetoneLevelControl::set_volume_level_scalar(int percent) {
    // For a range from -60 to 0 dB, 50 percent is half the way in amplitude: the ratio is 1000 *
    // 0.5 + 0.5 = 500.5, which gives about -6 dB and not -30 dB.
    return check_scale() ? set_volume_level_db(scale_->to_db(percent)) : result_e::GenericFailure;
}

result_e SidetoneLevelControl::get_mute(bool& muted) {
    const std::lock_guard lock(mutex_);
    BOOL state = FALSE;
    if (log_if_failed(mute_->GetMute(&state), L"SidetoneLevelControl::get_mute: failed to get mute state")) {
        return result_e::GenericFailure;
    }
    muted = state != FALSE;
    return result_e::Success;
}

result_e SidetoneLevelControl::set_mute(bool muted) {
    const std::lock_guard lock(mutex_);
    return to_result(mute_->SetMute(muted, nullptr), L"SidetoneLevelControl::set_mute: failed to set mute");
}

result_e SidetoneLevelControl::get_volume_range_db(float& minimum, float& maximum, float& step) {
    const std::lock_guard lock(mutex_);
    return to_result(volume_->GetLevelRange(first_channel, &minimum, &maximum, &step),
                     L"SidetoneLevelControl::get_volume_range_db: failed to get volume level range");
}

void SidetoneLevelControl::subscribe_control_change_event(std::function<void()> on_change) {
    // The sink doubles as the mark of being subscribed.
    if (sink_) {
        throw std::logic_error("Already subscribed to audio control change notifications, need to unsubscribe first");
    }
    // Held in a local at first: if the volume part refuses it, the member stays empty and the
    // caller may simply try again.
    const auto sink = make_com_object<PAudioDeviceEventHandler>(std::move(on_change));
    if (log_if_failed(
            volume_part_->RegisterControlChangeCallback(__uuidof(IAudioVolumeLevel), sink.Get()),
            L"AudioControl::subscribe_control_change_event: failed to register control change callback for volume node")) {
        throw ruvo_exception(
            result_e::FailedToRegisterControlChangeCallback,
            L"SidetoneLevelControl::subscribe_control_change_event: failed to register control change callback for volume node");
    }
    // Kept from here on, so that the first registration is undone even if the second fails.
    sink_ = sink;
    // A failure here throws while the volume registration is in force. It stays so until
    // unsubscribe_control_change_event or the destructor runs, and until then another subscription
    // throws std::logic_error.
    if (log_if_failed(
            mute_part_->RegisterControlChangeCallback(__uuidof(IAudioMute), sink.Get()),
            L"SidetoneLevelControl::subscribe_control_change_event: failed to register control change for mute node callback")) {
        throw ruvo_exception(result_e::FailedToRegisterControlChangeCallback,
                             L"Failed to register audio control change callback for mute node");
    }
}

// Does nothing without a sink, so the destructor can call it after an explicit unsubscription.
// Failures are only logged and both parts are tried, which also covers a subscription that got no
// further than the volume part.
void SidetoneLevelControl::unsubscribe_control_change_event() {
    if (!sink_) {
        return;
    }
    sink_->close();
    log_if_failed(
        volume_part_->UnregisterControlChangeCallback(sink_.Get()),
        L"AudioControl::unsubscribe_control_change_event: failed to unregister control change callback for volume node");
    log_if_failed(
        mute_part_->UnregisterControlChangeCallback(sink_.Get()),
        L"AudioControl::unsubscribe_control_change_event: failed to unregister control change callback for mute node");
    sink_.Reset();
}

// Reads the scale without the mutex, which works because only the constructor sets it.
bool SidetoneLevelControl::check_scale() const {
    if (!scale_) {
        log_error(L"SidetoneLevelControl: the level has no percentage, because its range is unknown or empty");
    }
    return scale_.has_value();
}

}  // namespace norv::ruvo::wasapi
