#include "devicelib/windows/non_hid_interfaces.h"

#include <chrono>
#include <thread>

#include "devicelib/base/exception.h"
#include "devicelib/base/log.h"
#include "devicelib/windows/com_io.h"
#include "devicelib/windows/p_usb_io.h"
#include "devicelib/windows/usb_hub.h"
#include "devicelib/windows/video_settings.h"

namespace norv::ruvo::windows {
namespace {

constexpr int camera_attempts = 3;
constexpr std::chrono::milliseconds camera_retry_pause{100};

}  // namespace

const hardware_id_t& NonHIDDeviceInterface::query_hardware_id() {
    query_hardware_id_from_hub();
    return hardware_id_;
}

bool NonHIDDeviceInterface::query_hardware_id_from_hub() {
    USBHub hub;
    if (!hub.find_hub_and_device_address(main_instance_)) {
        return false;
    }
    const result_e result = hub.get_hardware_id(hardware_id_);
    if (result != result_e::Success) {
        log_error(
            L"NonHIDDeviceInterface::query_hardware_id_from_hub: failed to retrieve information about the USB interface, res={}",
            result);
    }
    return result == result_e::Success;
}

std::unique_ptr<RawDeviceIO> COMInterface::create_com_io(unsigned input_report_length) {
    return std::make_unique<ComIO>(io_path(), input_report_length);
}

std::unique_ptr<USBIO> QtilLegacyDfuInterface::create_usb_io() {
    return std::make_unique<PUSBIO>(io_path(), dfu_interface_class, dfu_interface_subclass);
}

bool VideoInterface::query_hardware_id_from_hub() {
    if (NonHIDDeviceInterface::query_hardware_id_from_hub()) {
        return true;
    }
    // An idle camera is suspended and answers no descriptor request; it is awake while it is open.
    const UniqueHandle camera = open_device(io_path().c_str());
    if (!camera) {
        log_error(L"VideoInterface::query_hardware_id_from_hub: camera I/O '{}' could not be created: {}", io_path(),
                  last_error_code());
    }
    return NonHIDDeviceInterface::query_hardware_id_from_hub();
}

std::unique_ptr<IVideoSettings> VideoInterface::create_settings() {
    for (int attempt = 1; attempt <= camera_attempts; ++attempt) {
        try {
            return std::make_unique<WindowsVideoSettings>(
                std::make_unique<PDeviceIO>(io_path(), /*skip_hid_capabilities=*/true));
        } catch (const ruvo_exception& error) {
            log_error(
                L"VideoInterface::create_settings: camera I/O could not be created due to '{}', retrying to create setting again. Retry:[{}] ",
                error.get_message(), attempt);
        }
        std::this_thread::sleep_for(camera_retry_pause);
    }
    return nullptr;
}

}  // namespace norv::ruvo::windows
