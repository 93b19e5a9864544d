#include "devicelib/vocabulary/hardware_id.h"

#include <algorithm>

#include "devicelib/base/format.h"

namespace norv::ruvo {
namespace {

bool number_matches(std::uint16_t pattern, std::uint16_t candidate) {
    return pattern == 0 || pattern == candidate;
}

bool usage_matches(const usage_t& pattern, const usage_t& candidate) {
    return number_matches(pattern.usage_page, candidate.usage_page) && number_matches(pattern.usage, candidate.usage);
}

}  // namespace

std::wstring usage_t::to_text() const {
    return format_text(L"{:#06x}:{:#06x}", usage_page, usage);
}

std::wstring usb_id_t::to_text() const {
    return format_text(L"{:#06x}:{:#06x}:{:#06x}", vendor_id, product_id, bcd_device);
}

bool hardware_id_t::matches(const hardware_id_t& candidate) const noexcept {
    if (!serial_number.empty()) {
        return serial_number == candidate.serial_number;
    }
    if (!product_name.empty() && !candidate.product_name.empty()) {
        return product_name == candidate.product_name;
    }
    if (!number_matches(vendor_id, candidate.vendor_id) || !number_matches(product_id, candidate.product_id) ||
        !number_matches(bcd_device, candidate.bcd_device)) {
        return false;
    }
    return usages.empty() || candidate.usages.empty() ||
           std::ranges::find_first_of(usages, candidate.usages, usage_matches) != usages.end();
}

}  // namespace norv::ruvo
