// The standard descriptors of USB 2.0, chapter 9. They come from the device, so nothing in them is trusted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace norv::ruvo {

// Every descriptor begins with its length and its type.
inline constexpr size_t descriptor_length_at = 0;
inline constexpr size_t descriptor_type_at = 1;

enum class descriptor_fault_e {
    None,
    TooShort,     ///< Not even the fixed part is there.
    WrongType,    ///< It is some other descriptor.
    WrongLength,  ///< The length that it states is impossible, or is not that of the bytes received.
};

descriptor_fault_e check_string_descriptor(std::span<const uint8_t> descriptor);

/// The UTF-16 units up to the first NUL; empty for a faulty descriptor.
std::wstring string_descriptor_text(std::span<const uint8_t> descriptor);

/// `descriptor` holds the configuration descriptor and all that follow it.
descriptor_fault_e check_configuration_descriptor(std::span<const uint8_t> descriptor);

/// wTotalLength; 0 when the descriptor is too short to have one.
uint16_t configuration_total_length(std::span<const uint8_t> descriptor);

}  // namespace norv::ruvo
