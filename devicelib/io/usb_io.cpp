#include "devicelib/io/usb_io.h"

#include <algorithm>
#include <cstring>

#include "devicelib/base/log.h"

namespace norv::ruvo {
namespace {

struct interface_descriptor_t {
    uint8_t length;
    uint8_t descriptor_type;
    uint8_t interface_number;
    uint8_t alternate_setting;
    uint8_t endpoint_count;
    uint8_t interface_class;
    uint8_t interface_subclass;
    uint8_t interface_protocol;
    uint8_t string_index;
};
static_assert(sizeof(interface_descriptor_t) == 9);

constexpr uint8_t interface_descriptor_type = 4;

}  // namespace

result_e USBIO::find_interface_number(const std::vector<uint8_t>& descriptor, uint8_t interface_class,
                                      uint8_t interface_subclass, std::span<const uint8_t> protocols,
                                      bool check_protocol, uint8_t& interface_number) {
    interface_descriptor_t entry{};
    for (size_t offset = 0; offset + sizeof entry <= descriptor.size(); offset += entry.length) {
        // Every kind of descriptor starts with its length and its type.
        std::memcpy(&entry, &descriptor[offset], sizeof entry);
        const bool is_interface = entry.descriptor_type == interface_descriptor_type;
        if (entry.length == 0 || (is_interface && entry.length != sizeof entry)) {
            return result_e::IoBadDescriptor;
        }
        if (!is_interface || entry.interface_class != interface_class ||
            entry.interface_subclass != interface_subclass) {
            continue;
        }
        if (check_protocol &&
            std::find(protocols.begin(), protocols.end(), entry.interface_protocol) == protocols.end()) {
            log_error(L"USBIO::find_interface_number: USB interface found, but unsupported protocol version ({})",
                      entry.interface_protocol);
            return result_e::IoBadDescriptor;
        }
        interface_number = entry.interface_number;
        return result_e::Success;
    }
    return result_e::IoNoInterface;
}

}  // namespace norv::ruvo
