#include "devicelib/vocabulary/firmware_version.h"

#include <charconv>
#include <optional>

#include "devicelib/base/exception.h"
#include "devicelib/base/log.h"
#include "devicelib/base/version_text.h"

namespace norv::ruvo {
namespace {

using std::uint16_t;
using std::uint8_t;

bool is_decimal(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == text.npos;
}

std::optional<uint16_t> parse_decimal(std::string_view digits) {
    uint16_t number = 0;
    if (std::from_chars(digits.data(), digits.data() + digits.size(), number).ec != std::errc()) {
        return std::nullopt;
    }
    return number;
}

}  // namespace

FirmwareVersion::FirmwareVersion(unsigned family, std::wstring_view format, parts_t parts)
    : parts_(parts), format_(format), family_(family) {}

FirmwareVersion FirmwareVersion::three_part(uint16_t a, uint16_t b, uint16_t c) {
    return {0, L"{}.{}.{}", {a, b, c}};
}

FirmwareVersion FirmwareVersion::bcd_release(uint8_t high, uint8_t low) {
    return {1, L"{:x}{:02x}", {high, low}};
}

FirmwareVersion FirmwareVersion::bcd_release(uint16_t word) {
    return bcd_release(static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word));
}

FirmwareVersion FirmwareVersion::four_part_hex(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
    return {2, L"{:02X}.{:02X}.{:02X}.{:x}", {a, b, c, d}};
}

FirmwareVersion FirmwareVersion::four_part_hex_build(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
    return {3, L"{}.{}.{}.{:x}", {a, b, c, d}};
}

FirmwareVersion FirmwareVersion::four_part(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
    return {4, L"{}.{}.{}.{}", {a, b, c, d}};
}

FirmwareVersion FirmwareVersion::five_part(uint16_t a, uint16_t b, uint16_t c, uint16_t d, uint16_t e) {
    return {5, L"{}.{}.{}.{}.{}", {a, b, c, d, e}};
}

FirmwareVersion FirmwareVersion::three_part_bcd(uint16_t a, uint16_t b, uint16_t c) {
    return {6, L"{:x}.{:x}.{:x}", {to_bcd(a), to_bcd(b), to_bcd(c)}};
}

FirmwareVersion FirmwareVersion::three_part_bcd_coded(uint16_t a, uint16_t b, uint16_t c) {
    return {6, L"{:x}.{:x}.{:x}", {a, b, c}};
}

FirmwareVersion FirmwareVersion::three_part_family7(uint16_t a, uint16_t b, uint16_t c) {
    return {7, L"{}.{}.{}", {a, b, c}};
}

FirmwareVersion FirmwareVersion::three_part_family8(uint16_t a, uint16_t b, uint16_t c) {
    return {8, L"{}.{}.{}", {a, b, c}};
}

FirmwareVersion FirmwareVersion::three_part_family9(uint16_t a, uint16_t b, uint16_t c) {
    return {9, L"{}.{}.{}", {a, b, c}};
}

FirmwareVersion FirmwareVersion::nibble_byte_nibble(uint16_t word) {
    const unsigned bits = word;
    return {10, L"{:x}.{:x}.{:x}", {bits >> 12, (bits >> 4) & 0xFF, bits & 0xF}};
}

FirmwareVersion FirmwareVersion::byte_nibble_nibble(uint16_t word) {
    const unsigned bits = word;
    return {11, L"{:x}.{:x}.{:x}", {bits >> 8, (bits >> 4) & 0xF, bits & 0xF}};
}

FirmwareVersion FirmwareVersion::three_byte(uint8_t a, uint8_t b, uint8_t c) {
    return {13, L"{}.{}.{}", {a, b, c}};
}

FirmwareVersion FirmwareVersion::nxp(uint16_t major_number, uint16_t minor_number) {
    return {14, L"{}.{}", {major_number, minor_number}};
}

FirmwareVersion FirmwareVersion::nxp(std::string_view text) {
    const auto dot = text.find('.');
    if (dot == text.npos || !is_decimal(text.substr(0, dot)) || !is_decimal(text.substr(dot + 1))) {
        log_error(L"FirmwareVersion::nxp: firmware version '{}' is not valid, continue with an empty firmware version",
                  text);
        return {};
    }
    const auto major_number = parse_decimal(text.substr(0, dot));
    if (!major_number) {
        log_error(
            L"FirmwareVersion::nxp: firmware major version '{}' is invalid, continue with an empty firmware version",
            text);
        return {};
    }
    const auto minor_number = parse_decimal(text.substr(dot + 1));
    if (!minor_number) {
        log_error(
            L"FirmwareVersion::nxp: firmware minor version '{}' is invalid, continue with an empty firmware version",
            text);
        return {};
    }
    return nxp(*major_number, *minor_number);
}

unsigned FirmwareVersion::to_bcd(uint16_t number) noexcept {
    unsigned bcd = 0;
    for (unsigned rest = number, shift = 0; rest != 0; rest /= 10, shift += 4) {
        bcd |= (rest % 10) << shift;
    }
    return bcd;
}

std::wstring FirmwareVersion::to_string() const {
    return format_text(format_, parts_[0], parts_[1], parts_[2], parts_[3], parts_[4]);
}

int FirmwareVersion::compare(const FirmwareVersion& other) const {
    if (family_ == other.family_) {
        return parts_ == other.parts_ ? 0 : parts_ < other.parts_ ? -1 : 1;
    }
    if (!is_valid() || !other.is_valid()) {
        return is_valid() ? 1 : -1;
    }
    throw ruvo_exception(
        result_e::InvalidParameter,
        format_text(
            L"FirmwareVersion:: cannot compare firmware version between two different family of devices ({} vs {})",
            family_, other.family_));
}

int FirmwareVersion::compare(std::wstring_view text) const {
    return is_valid() ? compare_version_strings(to_string(), text) : -1;
}

}  // namespace norv::ruvo
