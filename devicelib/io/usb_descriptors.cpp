#include "devicelib/io/usb_descriptors.h"

namespace norv::ruvo {
namespace {

constexpr uint8_t configuration_type = 2;
constexpr uint8_t string_type = 3;

constexpr size_t header_size = 2;
constexpr size_t configuration_size = 9;

constexpr size_t total_length_at = 2;

uint16_t read_word(std::span<const uint8_t> bytes, size_t offset) {
    return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

}  // namespace

descriptor_fault_e check_string_descriptor(std::span<const uint8_t> descriptor) {
    if (descriptor.size() < header_size) {
        return descriptor_fault_e::TooShort;
    }
    if (descriptor[descriptor_type_at] != string_type) {
        return descriptor_fault_e::WrongType;
    }
    const size_t length = descriptor[descriptor_length_at];
    return length == descriptor.size() && length % 2 == 0 ? descriptor_fault_e::None : descriptor_fault_e::WrongLength;
}

std::wstring string_descriptor_text(std::span<const uint8_t> descriptor) {
    std::wstring text;
    if (check_string_descriptor(descriptor) == descriptor_fault_e::None) {
        for (size_t at = header_size; at < descriptor.size() && read_word(descriptor, at) != 0; at += 2) {
            text += static_cast<wchar_t>(read_word(descriptor, at));
        }
    }
    return text;
}

descriptor_fault_e check_configuration_descriptor(std::span<const uint8_t> descriptor) {
    if (descriptor.size() < configuration_size) {
        return descriptor_fault_e::TooShort;
    }
    if (descriptor[descriptor_length_at] != configuration_size ||
        descriptor[descriptor_type_at] != configuration_type) {
        return descriptor_fault_e::WrongType;
    }
    return configuration_total_length(descriptor) == descriptor.size() ? descriptor_fault_e::None
                                                                       : descriptor_fault_e::WrongLength;
}

uint16_t configuration_total_length(std::span<const uint8_t> descriptor) {
    return descriptor.size() < configuration_size ? 0 : read_word(descriptor, total_length_at);
}

}  // namespace norv::ruvo
