#include "devicelib/model/device_kinds.h"

#include "devicelib/base/log.h"

namespace norv::ruvo {

result_e CallControlDevice::get_audio_endpoint_name(audio_endpoint_e type, std::wstring& name) {
    if (type != audio_endpoint_e::Capture) {
        return CDevice::get_audio_endpoint_name(type, name);
    }
    std::unique_lock lock(name_mutex_);
    if (!capture_endpoint_name_.empty()) {
        name = capture_endpoint_name_;
        return result_e::Success;
    }
    lock.unlock();
    const result_e result = CDevice::get_audio_endpoint_name(type, name);
    lock.lock();
    capture_endpoint_name_ = name;
    return result;
}

void CallControlDevice::query_details() {
    std::wstring name;
    if (const result_e result = get_audio_endpoint_name(audio_endpoint_e::Capture, name); result != result_e::Success) {
        log_warning(L"CallControlDevice::query_details: Unable to cache the Capture audio endpoint name: {}", result);
    }
}

}  // namespace norv::ruvo
