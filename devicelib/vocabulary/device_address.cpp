#include "devicelib/vocabulary/device_address.h"

#include "devicelib/base/format.h"

namespace norv::ruvo {

std::wstring bdaddr_t::to_text() const {
    return format_text(L"{:02x}:{:02x}:{:02x}:{:02x}:{:02x}:{:02x}", bytes[0], bytes[1], bytes[2], bytes[3], bytes[4],
                       bytes[5]);
}

std::wstring bdaddr_t::to_masked_text() const {
    return format_text(L"{:02x}:{:02x}:**:**:**:{:02x}", bytes[0], bytes[1], bytes[5]);
}

std::wstring bdaddr_t::to_device_id() const {
    return format_text(L"{}-{}-{}-{}", bytes[3], bytes[4] * 256 + bytes[5], bytes[2], bytes[0] * 256 + bytes[1]);
}

std::wstring bdaddr_t::to_masked_device_id() const {
    return format_text(L"{}-**-{}", bytes[3], bytes[0] * 256 + bytes[1]);
}

std::wstring dect_address_t::to_text() const {
    return format_text(L"{}-{}-{}-{}-{}", bytes[0], bytes[1], bytes[2], bytes[3], bytes[4]);
}

std::wstring dect_address_t::to_masked_text() const {
    return format_text(L"{:#06x}-{:#06x}-**-**-{:#06x}", bytes[0], bytes[1], bytes[4]);
}

}  // namespace norv::ruvo
