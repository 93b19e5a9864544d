// What the configuration manager knows about device nodes and their interfaces. Callable from any thread.
#pragma once

#include <windows.h>

#include <cfgmgr32.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "devicelib/vocabulary/event_enums.h"

namespace norv::ruvo::windows {

/// The property type that goes with a C++ type.
template <class T>
inline constexpr DEVPROPTYPE property_type = DEVPROP_TYPE_EMPTY;
// clang-format off
template <> inline constexpr DEVPROPTYPE property_type<std::uint8_t> = DEVPROP_TYPE_BYTE;
template <> inline constexpr DEVPROPTYPE property_type<std::uint16_t> = DEVPROP_TYPE_UINT16;
template <> inline constexpr DEVPROPTYPE property_type<std::uint32_t> = DEVPROP_TYPE_UINT32;
template <> inline constexpr DEVPROPTYPE property_type<std::uint64_t> = DEVPROP_TYPE_UINT64;
template <> inline constexpr DEVPROPTYPE property_type<GUID> = DEVPROP_TYPE_GUID;
template <> inline constexpr DEVPROPTYPE property_type<CM_POWER_DATA> = DEVPROP_TYPE_BINARY;
// clang-format on

/// `out` is valid only after CR_SUCCESS. A property of another type throws `std::logic_error`, here and below.
template <class T>
CONFIGRET get_device_property(DEVINST node, const DEVPROPKEY& key, T& out) {
    static_assert(property_type<T> != DEVPROP_TYPE_EMPTY);
    DEVPROPTYPE type = DEVPROP_TYPE_EMPTY;
    ULONG size = sizeof(T);
    const CONFIGRET result = CM_Get_DevNode_PropertyW(node, &key, &type, reinterpret_cast<BYTE*>(&out), &size, 0);
    if (result == CR_SUCCESS && type != property_type<T>) {
        throw std::logic_error("get_device_property: invalid type for property");
    }
    return result;
}

/// Reads a text property. A failure leaves `out` alone.
CONFIGRET convert_property_to_string(DEVINST node, const DEVPROPKEY& key, std::wstring& out);

CONFIGRET get_device_address(DEVINST node, std::uint32_t& out);
CONFIGRET get_device_class(DEVINST node, std::wstring& out);
CONFIGRET get_device_container_id(DEVINST node, GUID& out);
CONFIGRET get_device_driver_provider(DEVINST node, std::wstring& out);
CONFIGRET get_device_instance_id(DEVINST node, std::wstring& out);
CONFIGRET get_device_power_data(DEVINST node, CM_POWER_DATA& out);

/// The instance id of the node that an interface belongs to; empty when it cannot be read.
std::wstring get_interface_instance_id(const std::wstring& interface_path);

struct interface_list_t {
    CONFIGRET size_result = CR_SUCCESS;
    CONFIGRET list_result = CR_SUCCESS;  ///< CR_BUFFER_SMALL when the list kept growing while it was being fetched.
    std::vector<std::wstring> paths;
};

/// The present interfaces of a class: those of one device instance or, with null, all of them.
interface_list_t query_device_interfaces(GUID interface_class, const wchar_t* instance_id);

/// The paths of all present interfaces of a class. Throws `std::system_error` when the configuration manager fails.
std::vector<std::wstring> get_device_interface_list(const GUID& interface_class);

/// Finds the node of `instance_id` and, above it, the node that stands for the whole USB device, which all interfaces
/// of that device have in common. Both are zero for a device that is not on USB.
void find_main_instance(const std::wstring& instance_id, device_iface_kind_e kind, DEVINST& device_instance,
                        DEVINST& main_instance);

}  // namespace norv::ruvo::windows
