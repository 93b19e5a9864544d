#pragma once

#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "devicelib/audio/endpoint.h"
#include "devicelib/model/audio_device.h"

namespace norv::ruvo {

/// The audio endpoints of one device. Lookups answer from the first endpoint that fits, in the order of adding.
class PAudioDevice final : public audio::Device {
public:
    /// Opens the endpoint with the given id, or throws.
    using endpoint_opener_t = std::function<wasapi::opened_endpoint_t(const std::wstring& endpoint_id)>;

    explicit PAudioDevice(endpoint_opener_t open_endpoint);

    void unsubscribe_all() override;
    result_e add_endpoint(const std::wstring& endpoint_id, audio::event_callback_t callback) override;
    void remove_endpoint(const std::wstring& endpoint_id) override;
    bool has_control(audio_control_e control) override;
    std::shared_ptr<audio::VolumeLevel> get_volume_level_control(audio_control_e control) override;
    std::shared_ptr<audio::Mute> get_mute_control(audio_control_e control) override;
    result_e get_endpoint_name(audio_endpoint_e type, std::wstring& name) override;
    result_e get_endpoint_id(audio_endpoint_e type, std::wstring& id) override;
    result_e check_control(audio_control_e control) override;

private:
    using endpoints_t = std::list<std::shared_ptr<wasapi::Endpoint>>;

    endpoints_t endpoints() const;
    std::shared_ptr<wasapi::Endpoint> take_endpoint(const std::wstring& endpoint_id);
    std::shared_ptr<audio::Control> find_control(audio_control_e control) const;
    result_e get_endpoint_text(audio_endpoint_e type, const std::wstring& (wasapi::Endpoint::*getter)() const,
                               std::wstring& text) const;

    const endpoint_opener_t open_endpoint_;

    // Guards the list alone. Making, unsubscribing and destroying an endpoint run or wait for the callback, which may
    // call this object.
    mutable std::mutex mutex_;
    endpoints_t endpoints_;
};

}  // namespace norv::ruvo
