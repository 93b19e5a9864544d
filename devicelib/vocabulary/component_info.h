#pragma once

#include <string>

#include "devicelib/vocabulary/firmware_enums.h"
#include "devicelib/vocabulary/hardware_id.h"

namespace norv::ruvo {

/// What identifies a component of a device, such as its firmware or a set of voice prompts.
struct component_base_t {
    component_type_e type = component_type_e::Unknown;
    std::wstring name;
    usb_id_t usb_id;

    bool operator==(const component_base_t&) const = default;
};

struct component_info_t : component_base_t {
    std::wstring device_id;
    std::wstring version;
    bool is_present = false;
    bool is_updatable = false;

    bool operator==(const component_info_t&) const = default;
};

}  // namespace norv::ruvo
