/*
 * Replaces functions of the configuration manager with ones that answer from the machine's device
 * tree. Each call first passes through calls.enter under its Windows name, where a test can make
 * it fail. Properties are built by property_of and copied out by read_property, for nodes and
 * interfaces alike. make_list serves both the query for a list's size and the one for the list, so
 * the two agree as long as the tree does not change in between.
 */
#include "tests/sim/windows/configuration_api.h"

#include <algorithm>

#include "tests/sim/windows/machine.h"

namespace sim {
namespace {

constexpr GUID kDeviceKeys{0xA45C254E, 0xDF1C, 0x4EFD, {0x80, 0x20, 0x67, 0xD1, 0x46, 0xA8, 0x50, 0xE0}};
constexpr DEVPROPKEY kClass{kDeviceKeys, 9};
constexpr DEVPROPKEY kAddress{kDeviceKeys, 30};
constexpr DEVPROPKEY kPowerData{kDeviceKeys, 32};
constexpr DEVPROPKEY kInstanceId{{0x78C34FC8, 0x104A, 0x4ACA, {0x9E, 0xA4, 0x52, 0x4D, 0x52, 0x99, 0x6E, 0x57}}, 256};
constexpr DEVPROPKEY kContainerId{{0x8C7ED206, 0x3F8A, 0x4827, {0xB3, 0xAB, 0xAE, 0x9E, 0x1F, 0xAE, 0xFC, 0x6C}}, 2};
constexpr DEVPROPKEY kProvider{{0xA8B865DD, 0x2E3D, 0x4094, {0xAD, 0x97, 0xE5, 0x93, 0xA7, 0x0C, 0x75, 0xD6}}, 9};

/// Without bytes there is no such property.
struct Property {
    DEVPROPTYPE type = DEVPROP_TYPE_EMPTY;
    Bytes bytes = {};
};

Property make_property(DEVPROPTYPE type, const void* value, size_t size) {
    return {type, Bytes(static_cast<const uint8_t*>(value), static_cast<const uint8_t*>(value) + size)};
}

// An empty text counts as a property that does not exist. The size is in bytes and includes the
// NUL, with two bytes to a character: a text of 3 characters takes 2 * 4 = 8.
Property text_property(const std::wstring& text) {
    return text.empty() ? Property{} : make_property(DEVPROP_TYPE_STRING, text.c_str(), 2 * (text.size() + 1));
}

Property property_of(const Node& node, const DEVPROPKEY& key) {
    // Both parts must agree, since the class, the address and the power data share a GUID and
    // differ by their pid alone.
    const auto is = [&](const DEVPROPKEY& known) { return key.fmtid == known.fmtid && key.pid == known.pid; };
    if (is(kInstanceId)) {
        return text_property(node.instance_id);
    }
    if (is(kClass)) {
        return text_property(node.device_class);
    }
    if (is(kProvider)) {
        return text_property(node.provider);
    }
    // A node without a container falls through to the empty property at the end, as does one
    // without an address.
    if (is(kContainerId) && node.container) {
        return make_property(DEVPROP_TYPE_GUID, &*node.container, 16);
    }
    if (is(kAddress) && node.address) {
        return make_property(DEVPROP_TYPE_UINT32, &*node.address, 4);
    }
    if (is(kPowerData)) {
        // The layout of CM_POWER_DATA, 14 words of 4 bytes: its own size of 56, then the power
        // state. The remaining words are zero.
        const uint32_t power_data[14] = {56, node.power};
        return make_property(DEVPROP_TYPE_BINARY, power_data, sizeof(power_data));
    }
    return {};
}

CONFIGRET read_property(DEVINST number, const DEVPROPKEY& key, DEVPROPTYPE* type, BYTE* buffer, ULONG* size,
                        ULONG flags) {
    if (flags != 0) {
        return CR_INVALID_FLAG;
    }
    const std::optional<Node> node = machine().tree.node(number);
    if (!node) {
        return CR_INVALID_DEVNODE;
    }
    const Property property = property_of(*node, key);
    // Covers an unknown key as well as a known one for which this node has no value. The caller's
    // type and size stay untouched.
    if (property.bytes.empty()) {
        return CR_NO_SUCH_VALUE;
    }
    *type = node->mistyped ? DEVPROP_TYPE_SECURITY_DESCRIPTOR : property.type;
    // Stores the size needed and compares the caller's old one with it. A caller that passes 0
    // thus learns how much to allocate, and its buffer is not touched.
    if (std::exchange(*size, static_cast<ULONG>(property.bytes.size())) < property.bytes.size()) {
        return CR_BUFFER_SMALL;
    }
    std::ranges::copy(property.bytes, buffer);
    return CR_SUCCESS;
}

CONFIGRET WINAPI get_node_property(DEVINST number, const DEVPROPKEY* key, DEVPROPTYPE* type, PBYTE buffer, PULONG size,
                                   ULONG flags) {
    if (const auto error = machine().calls.enter("CM_Get_DevNode_PropertyW")) {
        return *error;
    }
    return read_property(number, *key, type, buffer, size, flags);
}

CONFIGRET WINAPI get_interface_property(LPCWSTR path, const DEVPROPKEY* key, DEVPROPTYPE* type, PBYTE buffer,
                                        PULONG size, ULONG flags) {
    if (const auto error = machine().calls.enter("CM_Get_Device_Interface_PropertyW")) {
        return *error;
    }
    const std::shared_ptr<Interface> found = machine().tree.find_interface(path);
    if (!found) {
        return CR_NO_SUCH_DEVICE_INTERFACE;
    }
    // The properties come from the node that the interface belongs to, and just for keys with the
    // GUID of the instance id. Another key fails even if the node itself has a value for it.
    return key->fmtid == kInstanceId.fmtid ? read_property(found->node, *key, type, buffer, size, flags)
                                           : CR_NO_SUCH_VALUE;
}

CONFIGRET WINAPI locate_node(PDEVINST number, DEVINSTID_W instance_id, ULONG) {
    if (const auto error = machine().calls.enter("CM_Locate_DevNodeW")) {
        return *error;
    }
    *number = machine().tree.locate(instance_id);
    // The number 0 stands for no node.
    return *number != 0 ? CR_SUCCESS : CR_NO_SUCH_DEVNODE;
}

CONFIGRET WINAPI get_parent(PDEVINST parent, DEVINST number, ULONG) {
    if (const auto error = machine().calls.enter("CM_Get_Parent")) {
        return *error;
    }
    const std::optional<Node> node = machine().tree.node(number);
    *parent = node ? node->parent : 0;
    // An unknown node and a node without a parent end in the same error.
    return *parent != 0 ? CR_SUCCESS : CR_NO_SUCH_DEVNODE;
}

/// Each path is followed by a NUL, and the list by another.
CONFIGRET make_list(const char* function, const GUID& interface_class, const wchar_t* instance_id, ULONG flags,
                    std::wstring& list) {
    // Each caller passes its own name, so a test can fail the size query and the list separately.
    if (const auto error = machine().calls.enter(function)) {
        return *error;
    }
    // Recorded, but the call goes on and is answered as usual.
    if (flags != CM_GET_DEVICE_INTERFACE_LIST_PRESENT) {
        machine().calls.violate(function, "asked for absent interfaces too");
    }
    DEVINST number = 0;
    // Without an id, or with an empty one, the number stays 0 and no node is looked up.
    if (instance_id != nullptr && *instance_id != L'\0' && (number = machine().tree.locate(instance_id)) == 0) {
        return CR_NO_SUCH_DEVNODE;
    }
    for (const std::wstring& path : machine().tree.paths(interface_class, number)) {
        list += path + L'\0';
    }
    // Two paths of 10 characters make 11 + 11 + 1 = 23, and a list without paths has length 1.
    list += L'\0';
    return CR_SUCCESS;
}

CONFIGRET WINAPI get_list_size(PULONG length, LPGUID interface_class, DEVINSTID_W instance_id, ULONG flags) {
    // Stays empty if make_list fails, so the length is then 0.
    std::wstring list;
    const CONFIGRET result =
        make_list("CM_Get_Device_Interface_List_SizeW", *interface_class, instance_id, flags, list);
    *length = static_cast<ULONG>(list.size());
    return result;
}

CONFIGRET WINAPI get_list(LPGUID interface_class, DEVINSTID_W instance_id, PWCHAR buffer, ULONG length, ULONG flags) {
    std::wstring list;
    const CONFIGRET result = make_list("CM_Get_Device_Interface_ListW", *interface_class, instance_id, flags, list);
    // The list may have grown since the caller asked for its size. After a failure it is empty, so
    // this test passes, nothing is copied and the error is returned below.
    if (list.size() > length) {
        return CR_BUFFER_SMALL;
    }
    std::ranges::copy(list, buffer);
    return result;
}

}  // namespace

std::vector<Hook> configuration_hooks() {
    return {
        SIM_HOOK(CM_Get_DevNode_PropertyW, get_node_property),
        {"CM_Get_Device_Interface_PropertyW", reinterpret_cast<void*>(get_interface_property)},
        SIM_HOOK(CM_Locate_DevNodeW, locate_node),
        SIM_HOOK(CM_Get_Parent, get_parent),
        SIM_HOOK(CM_Get_Device_Interface_List_SizeW, get_list_size),
        SIM_HOOK(CM_Get_Device_Interface_ListW, get_list),
    };
}

}  // namespace sim
