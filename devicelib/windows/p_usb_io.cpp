#include "devicelib/windows/p_usb_io.h"

#include <chrono>

#include "devicelib/base/exception.h"
#include "devicelib/base/log.h"
#include "devicelib/io/usb_descriptors.h"

namespace norv::ruvo {
namespace {

// The control codes of the firmware-update driver.
constexpr uint32_t ioctl_get_configuration_descriptor = 0x220010;
constexpr uint32_t ioctl_reset_device = 0x220018;
constexpr uint32_t ioctl_control_request = 0x220038;

constexpr std::chrono::milliseconds control_request_timeout{2000};
constexpr uint32_t configuration_capacity = 16384;

result_e validate_configuration(const std::vector<uint8_t>& descriptor) {
    switch (check_configuration_descriptor(descriptor)) {
    case descriptor_fault_e::None:
        return result_e::Success;
    case descriptor_fault_e::TooShort:
        log_error(L"PUSBIO::get_configuration_descriptor: config descriptor too small [{}]", descriptor.size());
        break;
    case descriptor_fault_e::WrongType:
        log_error(
            L"PUSBIO::get_configuration_descriptor: size does not match or type is not Configuration [{}, {:#4x}]",
            descriptor[descriptor_length_at], descriptor[descriptor_type_at]);
        break;
    case descriptor_fault_e::WrongLength:
        log_error(L"PUSBIO::get_configuration_descriptor: config size does not match ({} vs {})", descriptor.size(),
                  configuration_total_length(descriptor));
        break;
    }
    return result_e::IoBadDescriptor;
}

}  // namespace

PUSBIO::PUSBIO(const std::wstring& path, uint8_t interface_class, uint8_t interface_subclass)
    : io_(std::make_unique<PDeviceIO>(path, /*skip_hid_capabilities=*/true)) {
    if (interface_class != dfu_interface_class || interface_subclass != dfu_interface_subclass) {
        throw ruvo_exception(result_e::InvalidParameter, L"PUSBIO on Windows only supports DFU interface");
    }
}

result_e PUSBIO::control_request(const usb_request_t& request, const uint8_t* data, size_t data_size, uint8_t* out,
                                 size_t out_size, uint32_t& returned) {
    std::vector<uint8_t> block{request.request_type(), request.request,       LOBYTE(request.value),
                               HIBYTE(request.value),  LOBYTE(request.index), HIBYTE(request.index)};
    if (request.direction == usb_request_t::direction_e::HostToDevice) {
        block.insert(block.end(), data, data + data_size);
    }
    const result_e result =
        io_->device_control(ioctl_control_request, block.data(), static_cast<uint32_t>(block.size()), out,
                            static_cast<uint32_t>(out_size), returned, control_request_timeout, /*clear_output=*/true);
    if (result != result_e::Success) {
        log_error(
            L"PUSBIO::control_request: failed [{}], bmRequestType: {:#04x}, bRequest: {:#04x}, wValue: {:#06x}, wIndex: {:#06x}",
            result, request.request_type(), request.request, request.value, request.index);
    }
    return result;
}

result_e PUSBIO::get_configuration_descriptor(std::vector<uint8_t>& descriptor) {
    descriptor.resize(configuration_capacity);
    uint32_t returned = 0;
    const result_e result = io_->device_control(ioctl_get_configuration_descriptor, nullptr, 0, descriptor.data(),
                                                configuration_capacity, returned, std::nullopt, /*clear_output=*/true);
    if (result != result_e::Success) {
        log_error(L"PUSBIO::get_configuration_descriptor: could not get configuration descriptor [{}]", result);
        return result;
    }
    descriptor.resize(returned);
    return validate_configuration(descriptor);
}

result_e PUSBIO::reset_device() {
    uint32_t returned = 0;
    return io_->device_control(ioctl_reset_device, nullptr, 0, nullptr, 0, returned, std::nullopt,
                               /*clear_output=*/false);
}

}  // namespace norv::ruvo
