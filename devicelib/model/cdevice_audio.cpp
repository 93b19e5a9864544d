// The audio endpoints of a device.

#include "devicelib/base/log.h"
#include "devicelib/model/audio_device.h"
#include "devicelib/model/cdevice.h"

namespace norv::ruvo {
namespace {

constexpr std::chrono::seconds endpoint_timeout{5};
constexpr std::chrono::milliseconds endpoint_lookup_interval{100};

}  // namespace

result_e CDevice::get_audio_endpoint_name(audio_endpoint_e type, std::wstring& name) {
    name.clear();
    return wait_for_endpoint(type,
                             [&](audio_endpoint_e wanted) { return audio_device_->get_endpoint_name(wanted, name); });
}

result_e CDevice::get_audio_endpoint_id(audio_endpoint_e type, std::wstring& id) {
    id.clear();
    return wait_for_endpoint(type, [&](audio_endpoint_e wanted) { return audio_device_->get_endpoint_id(wanted, id); });
}

result_e CDevice::wait_for_endpoint(audio_endpoint_e type, const std::function<result_e(audio_endpoint_e)>& lookup) {
    if (!audio_device_) {
        log_debug(L"CDevice::wait_for_endpoint: Device does not support audio");
        return result_e::FeatureUnsupported;
    }
    const auto deadline = std::chrono::steady_clock::now() + endpoint_timeout;
    do {
        if (const result_e result = lookup(type); result != result_e::EndpointNotFound) {
            return result;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            log_debug(L"CDevice::wait_for_endpoint: Timeout waiting for audio endpoint of type '{}'", type);
            break;
        }
        log_debug(L"CDevice::wait_for_endpoint: Waiting for audio endpoint name");
    } while (returned_state_.sleep_for(endpoint_lookup_interval));
    return result_e::EndpointNotFound;
}

void CDevice::on_adding_audio_endpoint(const std::wstring& endpoint_id) {
    if (!audio_device_) {
        log_information(
            L"CDevice::on_adding_audio_endpoint: interface '{}' is an audio_endpoint_interface_t but no audio "
            L"devices are found",
            endpoint_id);
        return;
    }
    const auto forward = [weak_device = weak_from_this(),
                          product = get_product_name()](const enumerator_event_t& event) {
        if (const auto device = weak_device.lock()) {
            device->on_audio_event(event);
        } else {
            log_critical(L"CDevice: device '{}' not present to process audio event", product);
        }
    };
    if (const result_e result = audio_device_->add_endpoint(endpoint_id, forward); result != result_e::Success) {
        log_error(L"CDevice::on_adding_audio_endpoint: failed to add audio endpoint, res={}", result);
    } else {
        log_information(L"CDevice::on_adding_audio_endpoint: audio endpoint '{}' successfully added", endpoint_id);
    }
}

void CDevice::on_removing_audio_endpoint(const std::wstring& endpoint_id) {
    if (audio_device_) {
        audio_device_->remove_endpoint(endpoint_id);
    }
}

}  // namespace norv::ruvo
