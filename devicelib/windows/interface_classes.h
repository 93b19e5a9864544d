#pragma once

#include <windows.h>

#include "devicelib/vocabulary/event_enums.h"

namespace norv::ruvo::windows {

/// The device-interface class of a kind; all zero for a kind that has none.
GUID kind_to_interface_class(device_iface_kind_e kind) noexcept;

device_iface_kind_e interface_class_to_kind(const GUID& interface_class) noexcept;

}  // namespace norv::ruvo::windows
