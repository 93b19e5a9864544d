#include "devicelib/windows/interface_classes.h"

namespace norv::ruvo::windows {
namespace {

struct interface_class_t {
    device_iface_kind_e kind;
    GUID guid;
};

using enum device_iface_kind_e;

constexpr interface_class_t interface_classes[] = {
    // GUID_DEVINTERFACE_COMPORT
    {com_device, {0x86E0D1E0, 0x8089, 0x11D0, {0x9C, 0xE4, 0x08, 0x00, 0x3E, 0x30, 0x1F, 0x73}}},
    // KSCATEGORY_VIDEO
    {video_device, {0x6994AD05, 0x93EF, 0x11D0, {0xA3, 0xCC, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96}}},
    // The class of the legacy firmware-update driver
    {legacy_dfu_device, {0xF12D3CF8, 0xB11D, 0x457E, {0x86, 0x41, 0xBE, 0x2A, 0xF2, 0xD6, 0xD2, 0x04}}},
    // GUID_DEVINTERFACE_HID
    {hid_device, {0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}}},
};

}  // namespace

GUID kind_to_interface_class(device_iface_kind_e kind) noexcept {
    for (const interface_class_t& row : interface_classes) {
        if (row.kind == kind) {
            return row.guid;
        }
    }
    return {};
}

device_iface_kind_e interface_class_to_kind(const GUID& interface_class) noexcept {
    for (const interface_class_t& row : interface_classes) {
        if (row.guid == interface_class) {
            return row.kind;
        }
    }
    return unknown;
}

}  // namespace norv::ruvo::windows
