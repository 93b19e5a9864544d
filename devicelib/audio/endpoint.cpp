/*
 * Ties an opened endpoint's controls to the event callback. Construction files each control under
 * its volume and its mute key, reports its state once and then subscribes, so that each later
 * change reads the state afresh and reports it again. Unsubscribing takes effect once and comes
 * before the controls are released.
 */
#include "devicelib/audio/endpoint.h"

#include <utility>

#include "devicelib/base/deferred_call.h"
#include "devicelib/base/log.h"
#include "devicelib/model/enumerator_event.h"

namespace norv::ruvo::wasapi {

/// The feature under which a control is reported, and the keys under which it is found.
struct Endpoint::control_kind_t {
    device_feature_e feature;
    audio_control_e volume_key;
    audio_control_e mute_key;
};

Endpoint::Endpoint(std::wstring endpoint_id, const opened_endpoint_t& opened, const audio::event_callback_t& callback)
    : data_flow_(opened.data_flow), friendly_name_(opened.friendly_name), endpoint_id_(std::move(endpoint_id)) {
    // The destructor does not run for an object whose constructor throws. This ends the
    // subscriptions already made if a later control fails, and is cancelled once all are in place.
    deferred_call undo([this] { unsubscribe_all(); });
    create_controls(opened, callback);
    undo.cancel();
    log_information(L"Endpoint::Endpoint: adding endpoint '{}' of type {} of interface {}", friendly_name_, data_flow_,
                    endpoint_id_);
}

Endpoint::~Endpoint() {
    // Before the controls are let go. Otherwise a report under way could hold the last reference to one, and Core
    // Audio forbids releasing a control from inside its notification.
    unsubscribe_all();
}

std::shared_ptr<audio::Control> Endpoint::get_control(audio_control_e key) const {
    const auto found = controls_.find(key);
    return found != controls_.end() ? found->second : nullptr;
}

void Endpoint::unsubscribe_all() {
    // The exchange lets only the first call do the work, so the destructor may follow an explicit
    // call. A control is met twice here, once for each key, and may not be subscribed yet when
    // construction fails, so unsubscribing must tolerate having nothing to end.
    if (subscribed_.exchange(false)) {
        for (const auto& entry : controls_) {
            entry.second->unsubscribe_control_change_event();
        }
    }
}

void Endpoint::create_controls(const opened_endpoint_t& opened, const audio::event_callback_t& callback) {
    using enum audio_control_e;
    // A capture endpoint gets its one control under the capture keys and ends here; sidetone is
    // considered for render endpoints only.
    if (data_flow_ == audio_endpoint_e::Capture) {
        add_control({device_feature_e::MasterRecording, CaptureVolume, CaptureMute}, opened.volume, callback);
        return;
    }
    add_control({device_feature_e::MasterPlayback, RenderVolume, RenderMute}, opened.volume, callback);
    if (opened.sidetone) {
        add_control({device_feature_e::Sidetone, SidetoneVolume, SidetoneMute}, opened.sidetone, callback);
    }
}

void Endpoint::add_control(const control_kind_t& kind, const std::shared_ptr<ControlWithEvents>& control,
                           const audio::event_callback_t& callback) {
    // Filed before subscribing, so that the clean-up in the constructor finds this control if a
    // later step throws.
    controls_[kind.volume_key] = control;
    controls_[kind.mute_key] = control;
    report_control_state(kind.feature, *control, callback);
    // The control keeps this function for as long as it is subscribed. A strong pointer here would
    // make the control own itself, and it would never be destroyed.
    control->subscribe_control_change_event([feature = kind.feature, weak = std::weak_ptr(control), callback] {
        if (const auto present = weak.lock()) {
            report_control_state(feature, *present, callback);
        } else if (feature == device_feature_e::Sidetone) {
            log_error(L"Failed to process sidetone event, the sidetone control is not present");
        } else {
            log_error(L"Failed to process audio control event, control is not present for feature '{}' ", feature);
        }
    });
}

void Endpoint::report_control_state(device_feature_e feature, audio::Control& control,
                                    const audio::event_callback_t& callback) {
    volume_level_t state;
    // A failed read does not stop the report; the flags tell the receiver which values count. A
    // level of 40 goes out with a maximum of 100, while an unknown level goes out with a maximum
    // of 1.
    state.level_known = control.get_volume_level_scalar(state.level) == result_e::Success;
    state.mute_known = control.get_mute(state.muted) == result_e::Success;
    state.maximum = state.level_known ? 100 : 1;
    callback(enumerator_event_t(settings_list_t{{feature, state}}));
}

}  // namespace norv::ruvo::wasapi
