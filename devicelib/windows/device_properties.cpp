#include "devicelib/windows/device_properties.h"

// The property keys are in no import library; after initguid.h their header defines them.
#include <initguid.h>

#include <devpkey.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <system_error>

#include "devicelib/base/log.h"
#include "devicelib/base/text.h"

// Missing from MinGW's cfgmgr32.h, though not from its import library.
extern "C" CMAPI CONFIGRET WINAPI CM_Get_Device_Interface_PropertyW(LPCWSTR path, const DEVPROPKEY* key,
                                                                    DEVPROPTYPE* type, PBYTE buffer, PULONG size,
                                                                    ULONG flags);

namespace norv::ruvo::windows {
namespace {

constexpr int list_attempts = 8;

struct accepted_class_t {
    device_iface_kind_e kind;
    std::wstring_view device_class;
};

/// The device classes that may lie between an interface and its USB device.
constexpr accepted_class_t accepted_classes[] = {
    {device_iface_kind_e::hid_device, L"HIDClass"},  {device_iface_kind_e::com_device, L"Ports"},
    {device_iface_kind_e::video_device, L"Camera"},  {device_iface_kind_e::video_device, L"Image"},
    {device_iface_kind_e::audio_endpoint, L"MEDIA"},
};

bool is_accepted_class(device_iface_kind_e kind, std::wstring_view device_class) {
    return std::ranges::any_of(accepted_classes, [&](const accepted_class_t& accepted) {
        return accepted.kind == kind && accepted.device_class == device_class;
    });
}

/// `read` is one of the configuration manager's property functions, given its type, buffer and size arguments.
template <class Read>
CONFIGRET read_string(Read read, std::wstring& out) {
    std::array<wchar_t, MAX_DEVICE_ID_LEN> buffer{};
    DEVPROPTYPE type = DEVPROP_TYPE_EMPTY;
    ULONG size = sizeof(buffer);
    const CONFIGRET result = read(&type, reinterpret_cast<BYTE*>(buffer.data()), &size);
    if (result != CR_SUCCESS) {
        return result;
    }
    if (type != DEVPROP_TYPE_STRING) {
        throw std::logic_error("convert_property_to_stringt: invalid type");
    }
    if (size < sizeof(wchar_t)) {
        throw std::logic_error("convert_property_to_stringt: property has zero size");
    }
    out = to_wide_string(buffer.data(), size / sizeof(wchar_t) - 1);
    return CR_SUCCESS;
}

/// Splits NUL-terminated strings up to the first empty one.
std::vector<std::wstring> split_multi_string(std::wstring_view rest) {
    std::vector<std::wstring> strings;
    while (!rest.empty() && rest.front() != L'\0') {
        const std::wstring& string = strings.emplace_back(rest.substr(0, rest.find(L'\0')));
        rest.remove_prefix(std::min(string.size() + 1, rest.size()));
    }
    return strings;
}

std::optional<GUID> find_container_id(DEVINST node) {
    try {
        GUID id{};
        return get_device_container_id(node, id) == CR_SUCCESS ? std::optional(id) : std::nullopt;
    } catch (const std::logic_error&) {
        return std::nullopt;
    }
}

/// The node that stands for the physical device that `node` is part of, or zero.
DEVINST climb_to_usb_device(DEVINST node, device_iface_kind_e kind) {
    std::optional<GUID> container = find_container_id(node);
    for (std::wstring device_class; get_device_class(node, device_class) == CR_SUCCESS;) {
        if (device_class == L"USB") {
            return node;
        }
        DEVINST parent = 0;
        if (!is_accepted_class(kind, device_class) || CM_Get_Parent(&parent, node, 0) != CR_SUCCESS) {
            break;
        }
        if (container) {
            // A device with a single function has no node of class "USB". Its parent, the hub, is another container.
            const std::optional<GUID> parent_container = find_container_id(parent);
            if (parent_container && *parent_container != *container) {
                return node;
            }
            container = parent_container;
        }
        node = parent;
    }
    return 0;
}

}  // namespace

CONFIGRET convert_property_to_string(DEVINST node, const DEVPROPKEY& key, std::wstring& out) {
    const auto read = [&](auto... value) { return CM_Get_DevNode_PropertyW(node, &key, value..., 0); };
    return read_string(read, out);
}

CONFIGRET get_device_address(DEVINST node, std::uint32_t& out) {
    return get_device_property(node, DEVPKEY_Device_Address, out);
}

CONFIGRET get_device_class(DEVINST node, std::wstring& out) {
    return convert_property_to_string(node, DEVPKEY_Device_Class, out);
}

CONFIGRET get_device_container_id(DEVINST node, GUID& out) {
    return get_device_property(node, DEVPKEY_Device_ContainerId, out);
}

CONFIGRET get_device_driver_provider(DEVINST node, std::wstring& out) {
    return convert_property_to_string(node, DEVPKEY_Device_DriverProvider, out);
}

CONFIGRET get_device_instance_id(DEVINST node, std::wstring& out) {
    return convert_property_to_string(node, DEVPKEY_Device_InstanceId, out);
}

CONFIGRET get_device_power_data(DEVINST node, CM_POWER_DATA& out) {
    return get_device_property(node, DEVPKEY_Device_PowerData, out);
}

std::wstring get_interface_instance_id(const std::wstring& interface_path) {
    const auto read = [&](auto... value) {
        return CM_Get_Device_Interface_PropertyW(interface_path.c_str(), &DEVPKEY_Device_InstanceId, value..., 0);
    };
    std::wstring instance_id;
    read_string(read, instance_id);
    return instance_id;
}

interface_list_t query_device_interfaces(GUID interface_class, const wchar_t* instance_id) {
    constexpr ULONG present = CM_GET_DEVICE_INTERFACE_LIST_PRESENT;
    const auto device = const_cast<DEVINSTID_W>(instance_id);

    // Whatever is plugged in between the two calls makes the list longer than the first one said.
    for (int attempt = 0; attempt < list_attempts; ++attempt) {
        ULONG length = 0;
        CONFIGRET result = CM_Get_Device_Interface_List_SizeW(&length, &interface_class, device, present);
        if (result != CR_SUCCESS) {
            return {result, CR_SUCCESS, {}};
        }
        std::wstring buffer(length, L'\0');
        result = CM_Get_Device_Interface_ListW(&interface_class, device, buffer.data(), length, present);
        if (result == CR_SUCCESS) {
            return {CR_SUCCESS, CR_SUCCESS, split_multi_string(buffer)};
        }
        if (result != CR_BUFFER_SMALL) {
            return {CR_SUCCESS, result, {}};
        }
    }
    return {CR_SUCCESS, CR_BUFFER_SMALL, {}};
}

std::vector<std::wstring> get_device_interface_list(const GUID& interface_class) {
    interface_list_t list = query_device_interfaces(interface_class, nullptr);
    if (list.size_result != CR_SUCCESS) {
        throw std::system_error(static_cast<int>(list.size_result), std::generic_category(),
                                "Could not get device interface list size");
    }
    if (list.list_result == CR_BUFFER_SMALL) {
        // Throwing would also end the tracking of whatever arrives later.
        log_warning(L"get_device_interface_list: the list was still growing after {} attempts", list_attempts);
    } else if (list.list_result != CR_SUCCESS) {
        throw std::system_error(static_cast<int>(list.list_result), std::generic_category(),
                                "Could not get device interface list");
    }
    return std::move(list.paths);
}

void find_main_instance(const std::wstring& instance_id, device_iface_kind_e kind, DEVINST& device_instance,
                        DEVINST& main_instance) {
    device_instance = 0;
    main_instance = 0;
    DEVINST node = 0;
    if (CM_Locate_DevNodeW(&node, const_cast<DEVINSTID_W>(instance_id.c_str()), CM_LOCATE_DEVNODE_NORMAL) !=
        CR_SUCCESS) {
        return;
    }
    main_instance = climb_to_usb_device(node, kind);
    if (main_instance != 0) {
        device_instance = node;
    }
}

}  // namespace norv::ruvo::windows
