// The start-up of a device, and its later reports of its components.

#include "devicelib/base/exception.h"
#include "devicelib/base/log.h"
#include "devicelib/model/cdevice.h"
#include "devicelib/model/enumerator_event.h"

namespace norv::ruvo {
namespace {

/// A device that is there but cannot be used is announced all the same; its state tells the listeners why.
bool is_worth_announcing(result_e result) {
    return result == result_e::Success || result == result_e::DeviceNotResponding ||
           result == result_e::DeviceIsInaccessible || result == result_e::FirmwareIncompatibleWithWeb;
}

}  // namespace

void CDevice::run_startup_tasks() {
    details_task();
    components_task(has_pending_components() ? component_status_e::Incomplete : component_status_e::Definitive);
}

result_e CDevice::execute_task(const std::wstring& name, void (DeviceTasks::*task)()) {
    DeviceTasks& tasks = *this;
    try {
        (tasks.*task)();
        return result_e::Success;
    } catch (const ruvo_exception& error) {
        return handle_task_failure(name, error.get_code(), error.get_message());
    } catch (const std::exception& error) {
        log_critical(L"CDevice::execute_task: Unexpected exception while completing {} task: {}", name, error.what());
        return result_e::GenericFailure;
    }
}

result_e CDevice::handle_task_failure(const std::wstring& name, result_e code, const std::wstring& message) {
    switch (code) {
    case result_e::DeviceRemoved:
        log_information(L"CDevice::execute_task: The device was removed while completing {} task: {}", name, message);
        return code;
    case result_e::DeviceNotResponding:
        set_state(device_state_e::NotResponding);
        log_information(L"CDevice::execute_task: The device in not responding state while completing {} task: {}", name,
                        message);
        return code;
    case result_e::DeviceIsInaccessible:
        set_state(device_state_e::Inaccessible);
        log_information(L"CDevice::execute_task: The device in inaccessible state while completing {} task: {}", name,
                        message);
        return code;
    case result_e::DeviceIsInChargingOnly:
        log_information(L"CDevice::execute_task: The device was in charging only mode while completing {} task: {}",
                        name, message);
        return code;
    case result_e::FirmwareIncompatibleWithWeb:
        set_state(device_state_e::FwIncompatibleWithWeb);
        log_information(L"CDevice::execute_task: Firmware is not compatible with web {} task: {}", name, message);
        return code;
    default:
        change_state(device_state_e::NotResponding);
        log_critical(L"CDevice::execute_task: Unexpected RUVO exception while completing {} task (code {}): {}", name,
                     code, message);
        return result_e::GenericFailure;
    }
}

void CDevice::details_task() {
    log_information(L"CDevice::details_task: starting initialize io for device '{}' ('{}')", get_product_name(),
                    details_.get_device_id());
    result_e result = execute_task(L"initialize_io", &DeviceTasks::initialize_io);
    if (result == result_e::Success) {
        log_information(L"CDevice::details_task: starting details query for device '{}' ('{}')", get_product_name(),
                        details_.get_device_id());
        result = execute_task(L"query_details", &DeviceTasks::query_details);
    }
    if (is_worth_announcing(result) && !returned_state_.cancelled()) {
        send_event(enumerator_event_t(details_.get_details()));
    }
}

void CDevice::components_task(component_status_e status) {
    log_information(L"CDevice::components_task: starting components query for device '{}' ('{}')", get_product_name(),
                    details_.get_device_id());
    const result_e result = execute_task(L"query_components", &DeviceTasks::query_components);
    if (result == result_e::Success && !returned_state_.cancelled()) {
        send_event(enumerator_event_t(details_.get_components(), status));
    }
}

void CDevice::query_components() {
    log_information(L"CDevice::query_components: using default component info for component list");
    details_.set_components({make_main_component_info()});
}

component_base_t CDevice::make_component_info(component_type_e type) const {
    return {type, get_product_name(), get_usb_id()};
}

component_base_t CDevice::make_firmware_component_info() const {
    return make_component_info(component_type_e::Firmware);
}

component_info_t CDevice::make_main_component_info() const {
    return {make_firmware_component_info(), details_.get_device_id(), details_.get_firmware_version().to_string(), true,
            true};
}

void CDevice::set_definite_component_timeout(std::chrono::milliseconds delay) {
    const std::lock_guard lock(pending_mutex_);
    if (component_timeout_.is_pending()) {
        log_critical(
            L"CDevice::set_definite_component_timeout: unexpected call to set_definite_component_timeout - "
            L"already have one in the queue");
    }
    component_timeout_ = action_queue_.post_delayed(
        make_task([](CDevice& device) { device.components_task(component_status_e::Definitive); }), delay);
}

void CDevice::report_components() {
    std::unique_lock lock(pending_mutex_);
    const bool more_to_come = component_timeout_.is_pending();
    lock.unlock();
    components_task(more_to_come ? component_status_e::Incomplete : component_status_e::Definitive);
}

void CDevice::report_components_now() {
    std::unique_lock lock(pending_mutex_);
    component_timeout_.cancel();
    lock.unlock();
    components_task(component_status_e::Definitive);
}

}  // namespace norv::ruvo
