#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace norv::ruvo {

/// A firmware version in any of the shapes in which devices report one. Each named constructor makes a version of one
/// family; versions of different families cannot be compared.
class FirmwareVersion {
public:
    /// The empty version: it prints as nothing and is lower than any other.
    FirmwareVersion() = default;

    /// "1.2.3", in five families that differ only in what they can be compared with.
    static FirmwareVersion three_part(std::uint16_t a, std::uint16_t b, std::uint16_t c);
    static FirmwareVersion three_part_family7(std::uint16_t a, std::uint16_t b, std::uint16_t c);
    static FirmwareVersion three_part_family8(std::uint16_t a, std::uint16_t b, std::uint16_t c);
    static FirmwareVersion three_part_family9(std::uint16_t a, std::uint16_t b, std::uint16_t c);
    static FirmwareVersion three_byte(std::uint8_t a, std::uint8_t b, std::uint8_t c);

    /// "2.1.75", from ordinary numbers or from numbers that are in BCD already; one family.
    static FirmwareVersion three_part_bcd(std::uint16_t a, std::uint16_t b, std::uint16_t c);
    static FirmwareVersion three_part_bcd_coded(std::uint16_t a, std::uint16_t b, std::uint16_t c);

    /// A USB release number: 0x0123 is "123".
    static FirmwareVersion bcd_release(std::uint8_t high, std::uint8_t low);
    static FirmwareVersion bcd_release(std::uint16_t word);

    /// "1.2.3.79"
    static FirmwareVersion four_part(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d);
    /// "1A.02.03.4f"
    static FirmwareVersion four_part_hex(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d);
    /// "26.2.3.4f"
    static FirmwareVersion four_part_hex_build(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d);
    /// "1.2.3.4.5"
    static FirmwareVersion five_part(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d,
                                     std::uint16_t e);

    /// 0x1234 is "1.23.4".
    static FirmwareVersion nibble_byte_nibble(std::uint16_t word);
    /// 0x1234 is "12.3.4".
    static FirmwareVersion byte_nibble_nibble(std::uint16_t word);

    /// "4.21". A text of another form is logged and gives the empty version.
    static FirmwareVersion nxp(std::uint16_t major_number, std::uint16_t minor_number);
    static FirmwareVersion nxp(std::string_view text);

    /// 120 becomes 0x120.
    static unsigned to_bcd(std::uint16_t number) noexcept;

    std::wstring to_string() const;
    bool is_valid() const noexcept { return family_ != empty_family; }

    /// -1, 0 or 1. Throws `ruvo_exception` for valid versions of different families, and so do the operators.
    int compare(const FirmwareVersion& other) const;

    /// Compares the printed form with a text, by `compare_version_strings`. The empty version answers -1.
    int compare(std::wstring_view text) const;

    bool operator==(const FirmwareVersion& other) const { return compare(other) == 0; }
    std::strong_ordering operator<=>(const FirmwareVersion& other) const { return compare(other) <=> 0; }

private:
    /// Most significant first. A family with fewer parts leaves the rest 0.
    using parts_t = std::array<unsigned, 5>;

    static constexpr unsigned empty_family = 12;

    FirmwareVersion(unsigned family, std::wstring_view format, parts_t parts);

    parts_t parts_{};
    std::wstring_view format_ = L"";  ///< A literal with one placeholder for each part.
    unsigned family_ = empty_family;
};

}  // namespace norv::ruvo
