#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>

#include "devicelib/audio/controls.h"
#include "devicelib/model/audio_device.h"
#include "devicelib/vocabulary/device_feature.h"

namespace norv::ruvo::wasapi {

/// What opening an endpoint yields. Nobody is subscribed to the controls yet.
struct opened_endpoint_t {
    audio_endpoint_e data_flow = audio_endpoint_e::Render;
    std::wstring friendly_name;  ///< Empty when it cannot be read.
    std::shared_ptr<ControlWithEvents> volume;
    std::shared_ptr<ControlWithEvents> sidetone;  ///< Empty unless a render endpoint has one.
};

/// One audio endpoint of a device. It reports the state of each control as a `SettingsChanged` event: once while it is
/// constructed, and then after every change until it is unsubscribed or destroyed.
class Endpoint {
public:
    /// Throws what subscribing to a control throws.
    Endpoint(std::wstring endpoint_id, const opened_endpoint_t& opened, const audio::event_callback_t& callback);
    ~Endpoint();

    audio_endpoint_e get_data_flow() const { return data_flow_; }
    const std::wstring& get_friendly_name() const { return friendly_name_; }
    const std::wstring& get_endpoint_id() const { return endpoint_id_; }

    bool has_control(audio_control_e key) const { return controls_.contains(key); }

    /// Empty when the endpoint has no such control.
    std::shared_ptr<audio::Control> get_control(audio_control_e key) const;

    /// Waits for a report that is under way on another thread.
    void unsubscribe_all();

private:
    struct control_kind_t;

    void create_controls(const opened_endpoint_t& opened, const audio::event_callback_t& callback);
    void add_control(const control_kind_t& kind, const std::shared_ptr<ControlWithEvents>& control,
                     const audio::event_callback_t& callback);
    static void report_control_state(device_feature_e feature, audio::Control& control,
                                     const audio::event_callback_t& callback);

    const audio_endpoint_e data_flow_;
    const std::wstring friendly_name_;
    const std::wstring endpoint_id_;
    std::map<audio_control_e, std::shared_ptr<ControlWithEvents>> controls_;  ///< Each under its volume and mute key.
    std::atomic<bool> subscribed_ = true;
};

}  // namespace norv::ruvo::wasapi
