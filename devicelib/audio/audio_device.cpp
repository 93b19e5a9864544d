/*
 * Keeps a device's audio endpoints in a list and answers questions about them. Adding opens an
 * endpoint through the function given to the constructor, wraps it and appends it. Lookups walk
 * the list under the mutex and hand out shared pointers or copies, so a result stays valid after
 * its endpoint is removed. Work that must not hold the mutex first copies the list or takes the
 * entry out of it.
 */
#include "devicelib/audio/audio_device.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "devicelib/base/log.h"

namespace norv::ruvo {

PAudioDevice::PAudioDevice(endpoint_opener_t open_endpoint) : open_endpoint_(std::move(open_endpoint)) {}

void PAudioDevice::unsubscribe_all() {
    // Walks a copy, whose pointers keep each endpoint alive even if another thread removes it from
    // the list meanwhile.
    for (const auto& endpoint : endpoints()) {
        endpoint->unsubscribe_all();
    }
}

result_e PAudioDevice::add_endpoint(const std::wstring& endpoint_id, audio::event_callback_t callback) {
    try {
        // The constructor already reports the first state through the callback, so the lock is
        // taken only afterwards. Should push_back throw, the lock is released before the endpoint
        // is destroyed, because it was declared later.
        const auto endpoint = std::make_shared<wasapi::Endpoint>(endpoint_id, open_endpoint_(endpoint_id), callback);
        const std::lock_guard lock(mutex_);
        endpoints_.push_back(endpoint);
        return result_e::Success;
    } catch (const std::exception& error) {
        // An endpoint can be unplugged at any step, and the caller's thread tracks every other device too.
        log_error(L"PAudioDevice::add_endpoint: failed to create endpoint: {}", error.what());
        return result_e::GenericFailure;
    }
}

void PAudioDevice::remove_endpoint(const std::wstring& endpoint_id) {
    // The pointer lives until the end of the whole if statement. If it is the last reference, the
    // endpoint is destroyed there, with the mutex already released.
    if (const auto endpoint = take_endpoint(endpoint_id)) {
        log_information(L"PAudioDevice::remove_endpoint: removing audio endpoint '{}'", endpoint_id);
    } else {
        log_trace(L"Interface with id '{}' was not found in audio device", endpoint_id);
    }
}

bool PAudioDevice::has_control(audio_control_e control) {
    const std::lock_guard lock(mutex_);
    return std::any_of(endpoints_.begin(), endpoints_.end(),
                       [&](const auto& endpoint) { return endpoint->has_control(control); });
}

std::shared_ptr<audio::VolumeLevel> PAudioDevice::get_volume_level_control(audio_control_e control) {
    return find_control(control);
}

std::shared_ptr<audio::Mute> PAudioDevice::get_mute_control(audio_control_e control) {
    return find_control(control);
}

result_e PAudioDevice::get_endpoint_name(audio_endpoint_e type, std::wstring& name) {
    return get_endpoint_text(type, &wasapi::Endpoint::get_friendly_name, name);
}

result_e PAudioDevice::get_endpoint_id(audio_endpoint_e type, std::wstring& id) {
    return get_endpoint_text(type, &wasapi::Endpoint::get_endpoint_id, id);
}

result_e PAudioDevice::check_control(audio_control_e control) {
    return has_control(control) ? result_e::Success : result_e::FeatureUnsupported;
}

PAudioDevice::endpoints_t PAudioDevice::endpoints() const {
    const std::lock_guard lock(mutex_);
    return endpoints_;
}

std::shared_ptr<wasapi::Endpoint> PAudioDevice::take_endpoint(const std::wstring& endpoint_id) {
    const std::lock_guard lock(mutex_);
    const auto found = std::find_if(endpoints_.begin(), endpoints_.end(),
                                    [&](const auto& endpoint) { return endpoint->get_endpoint_id() == endpoint_id; });
    if (found == endpoints_.end()) {
        return nullptr;
    }
    // Leaves a null pointer in the list until the erase, which no lookup can meet because both
    // happen under one lock. Only the first match goes, so an id that was added twice needs two
    // removals.
    auto endpoint = std::move(*found);
    endpoints_.erase(found);
    return endpoint;
}

std::shared_ptr<audio::Control> PAudioDevice::find_control(audio_control_e control) const {
    const std::lock_guard lock(mutex_);
    for (const auto& endpoint : endpoints_) {
        if (auto found = endpoint->get_control(control)) {
            return found;
        }
    }
    return nullptr;
}

result_e PAudioDevice::get_endpoint_text(audio_endpoint_e type, const std::wstring& (wasapi::Endpoint::*getter)() const,
                                         std::wstring& text) const {
    const std::lock_guard lock(mutex_);
    for (const auto& endpoint : endpoints_) {
        if (endpoint->get_data_flow() == type) {
            // Copied under the lock, since the getter returns a reference into the endpoint.
            // Without a match the caller's text stays as it was.
            text = std::invoke(getter, *endpoint);
            return result_e::Success;
        }
    }
    return result_e::EndpointNotFound;
}

}  // namespace norv::ruvo
