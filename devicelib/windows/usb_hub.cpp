#include "devicelib/windows/usb_hub.h"

#include <winioctl.h>

#include <usbioctl.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <span>

#include "devicelib/base/log.h"
#include "devicelib/io/usb_descriptors.h"
#include "devicelib/windows/p_device_io.h"

namespace norv::ruvo::windows {
namespace {

/// A request to the hub, which writes its answer over it and into the room behind it.
template <class Header, size_t Room>
class HubRequest {
public:
    explicit HubRequest(const Header& header) { std::memcpy(bytes_.data(), &header, sizeof(header)); }

    result_e send(PDeviceIO& hub, uint32_t code) {
        return hub.device_control(code, bytes_.data(), size, bytes_.data(), size, returned_, std::nullopt,
                                  /*clear_output=*/false);
    }

    Header header() const {
        Header header;
        std::memcpy(&header, bytes_.data(), sizeof(header));
        return header;
    }

    uint32_t returned() const { return returned_; }

    /// What the hub has returned behind the header.
    std::span<const uint8_t> data() const {
        return std::span(bytes_).first(std::clamp<size_t>(returned_, sizeof(Header), size)).subspan(sizeof(Header));
    }

    static constexpr uint32_t size = sizeof(Header) + Room;

private:
    std::array<uint8_t, size> bytes_{};
    uint32_t returned_ = 0;
};

constexpr size_t most_pipes = 30;
using ConnectionRequest = HubRequest<USB_NODE_CONNECTION_INFORMATION, most_pipes * sizeof(USB_PIPE_INFO)>;
using StringRequest = HubRequest<USB_DESCRIPTOR_REQUEST, MAXIMUM_USB_STRING_LENGTH>;
static_assert(ConnectionRequest::size == 365 && StringRequest::size == 267);

}  // namespace

bool USBHub::find_hub_and_device_address(DEVINST main_instance) {
    main_instance_ = main_instance;
    try {
        log_power_state();
        return find_device_address() && find_hub_path();
    } catch (const std::exception& error) {
        log_error(L"USBHub::find_hub_and_device_address: failed for {}: {}", main_instance_, error.what());
        return false;
    }
}

void USBHub::log_power_state() const {
    CM_POWER_DATA power{};
    if (const CONFIGRET result = get_device_power_data(main_instance_, power); result != CR_SUCCESS) {
        log_error(L"USBHub::find_hub_and_device_address: failed to get device power state for {}, err={}",
                  main_instance_, result);
    } else if (power.PD_MostRecentPowerState != PowerDeviceD0) {
        log_error(
            L"USBHub::find_hub_and_device_address: USB device with instance {} is in a low power state - ignore following errors concerning USB information retrieval",
            main_instance_);
    }
}

bool USBHub::find_device_address() {
    uint32_t address = 0;
    const CONFIGRET result = get_device_address(main_instance_, address);
    if (result == CR_INVALID_DEVNODE) {
        log_debug(L"USBHub::find_hub_and_device_address: device address requested for an invalid node for {}, err={}",
                  main_instance_, result);
        return false;
    }
    if (result != CR_SUCCESS) {
        log_error(L"USBHub::find_hub_and_device_address: failed to get device address for {}, err={}", main_instance_,
                  result);
        return false;
    }
    device_address_ = address;
    log_debug(L"USBHub::find_hub_and_device_address: retrieved device address: {} for {}", address, main_instance_);
    if (address == 0) {
        log_debug(L"USBHub::find_hub_and_device_address: invalid device address (0), ignore this device instance {}",
                  main_instance_);
    }
    return address != 0;
}

bool USBHub::find_hub_path() {
    DEVINST node = main_instance_;
    do {
        std::wstring instance_id;
        if (const CONFIGRET result = get_device_instance_id(node, instance_id); result != CR_SUCCESS) {
            log_warning(L"USBHub::find_hub_and_device_address: failed to get device instance id for {}, err={}",
                        main_instance_, result);
            return false;
        }
        const interface_list_t hubs = query_device_interfaces(GUID_DEVINTERFACE_USB_HUB, instance_id.c_str());
        if (hubs.size_result != CR_SUCCESS) {
            log_error(
                L"USBHub::find_hub_and_device_address: failed to get device interface list size for HUB interface on {}, err={}",
                main_instance_, hubs.size_result);
            return false;
        }
        if (hubs.list_result != CR_SUCCESS) {
            log_error(
                L"USBHub::find_hub_and_device_address: failed to get device interface list for HUB interface on {}, err={}",
                main_instance_, hubs.list_result);
            return false;
        }
        if (!hubs.paths.empty()) {
            hub_path_ = hubs.paths.front();
            log_debug(L"USBHub::find_hub_and_device_address: found hub path on {}: {}", main_instance_, hub_path_);
            return true;
        }
    } while (climb_to_usb_parent(node));
    return false;
}

bool USBHub::climb_to_usb_parent(DEVINST& node) const {
    const DEVINST child = node;
    if (const CONFIGRET result = CM_Get_Parent(&node, child, 0); result != CR_SUCCESS) {
        log_error(
            L"USBHub::find_hub_and_device_address: failed to get device parent of [{}] for {} when searching for HUB, err={}",
            child, main_instance_, result);
        return false;
    }
    std::wstring device_class;
    if (const CONFIGRET result = get_device_class(node, device_class); result != CR_SUCCESS) {
        log_error(
            L"USBHub::find_hub_and_device_address: failed to get device class of [{}] for {} when searching for HUB, err={}",
            node, main_instance_, result);
        return false;
    }
    std::wstring provider;
    if (const CONFIGRET result = get_device_driver_provider(node, provider); result != CR_SUCCESS) {
        log_error(
            L"USBHub::find_hub_and_device_address: failed to get device provider of [{}] for {} when searching for HUB, err={}",
            node, main_instance_, result);
    }
    if (device_class == L"USBDevice" && provider.find(L"Qualcomm") != std::wstring::npos) {
        log_critical(
            L"USBHub::find_hub_and_device_address: expected node to be of class 'USB', got USBDevice instead and the driver provider is '{}', continue searching...",
            provider);
        return true;
    }
    if (device_class != L"USB") {
        log_error(L"USBHub::find_hub_and_device_address: expected node to be of class 'USB', got {} instead on {}",
                  device_class, main_instance_);
        return false;
    }
    return true;
}

result_e USBHub::get_hardware_id(hardware_id_t& id) const {
    try {
        PDeviceIO hub(hub_path_, /*skip_hid_capabilities=*/true);
        log_information(
            L"USBHub::get_hardware_id: querying hardware id for hub with main instance {}, and device address {}",
            main_instance_, device_address_);
        return read_hardware_id(hub, id);
    } catch (const std::exception& error) {
        log_error(
            L"USBHub::get_hardware_id: Failed to query hardware ID from the hub due to exception, path '{}': message: '{}', instance: {}",
            hub_path_, error.what(), main_instance_);
        return result_e::GenericFailure;
    }
}

result_e USBHub::read_hardware_id(PDeviceIO& hub, hardware_id_t& id) const {
    USB_NODE_CONNECTION_INFORMATION question{};
    question.ConnectionIndex = device_address_;
    ConnectionRequest request(question);
    if (const result_e result = request.send(hub, IOCTL_USB_GET_NODE_CONNECTION_INFORMATION);
        result != result_e::Success) {
        log_error(L"USBHub::get_hardware_id: could not get node connection information for hub '{}', device {}",
                  hub_path_, device_address_);
        return result;
    }

    // String 0 is the list of the languages in which the other strings are available.
    const std::wstring languages = get_string_descriptor(hub, 0, 0);
    if (languages.empty()) {
        log_error(L"USBHub::get_hardware_id: failed to get language ID from node descriptor for main_instance {}",
                  main_instance_);
        return result_e::GenericFailure;
    }
    const auto read_string = [&](uint8_t index, std::wstring_view absent_message) {
        if (index == 0) {
            log_debug(absent_message);
            return std::wstring();
        }
        return get_string_descriptor(hub, index, languages.front());
    };

    const USB_DEVICE_DESCRIPTOR device = request.header().DeviceDescriptor;
    hardware_id_t read(device.idVendor, device.idProduct, device.bcdDevice);
    read.vendor_name = read_string(device.iManufacturer,
                                   L"USBHub::get_hardware_id: no manufacturer string available in the USB descriptor");
    read.product_name =
        read_string(device.iProduct, L"USBHub::get_hardware_id: no product string available in the USB descriptor");
    read.serial_number = read_string(
        device.iSerialNumber, L"USBHub::get_hardware_id: no serial number string available in the USB descriptor");
    id = std::move(read);
    return result_e::Success;
}

std::wstring USBHub::get_string_descriptor(PDeviceIO& hub, uint8_t index, uint16_t language_id) const {
    USB_DESCRIPTOR_REQUEST question{};
    question.ConnectionIndex = device_address_;
    question.SetupPacket.wValue = MAKEWORD(index, USB_STRING_DESCRIPTOR_TYPE);
    question.SetupPacket.wIndex = language_id;
    question.SetupPacket.wLength = MAXIMUM_USB_STRING_LENGTH;
    StringRequest request(question);
    if (const result_e result = request.send(hub, IOCTL_USB_GET_DESCRIPTOR_FROM_NODE_CONNECTION);
        result != result_e::Success) {
        log_error(
            L"USBHub::get_string_descriptor: error requesting string descriptor for device_address {}, index {}, main_instance {}: {}",
            device_address_, index, main_instance_, result);
        return {};
    }

    const std::span<const uint8_t> descriptor = request.data();
    switch (check_string_descriptor(descriptor)) {
    case descriptor_fault_e::None:
        return string_descriptor_text(descriptor);
    case descriptor_fault_e::TooShort:
        log_error(L"USBHub::get_string_descriptor: not enough bytes returned ({}), device {}, index {}",
                  request.returned(), device_address_, index);
        break;
    case descriptor_fault_e::WrongType:
        log_error(L"USBHub::get_string_descriptor: invalid descriptor type ({}), device {}, index {}",
                  descriptor[descriptor_type_at], device_address_, index);
        break;
    case descriptor_fault_e::WrongLength:
        log_error(L"USBHub::get_string_descriptor: invalid descriptor length ({}), device {}, index {}",
                  descriptor[descriptor_length_at], device_address_, index);
        break;
    }
    return {};
}

}  // namespace norv::ruvo::windows
