#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace norv::ruvo {

/// Replaces `values` by the numbers of a dotted text such as "1.20.3" and returns their count. Empty pieces are
/// skipped; the others are read as `std::stoi` reads them, exceptions included, and cut to 16 bits.
std::size_t parse_version_numbers(std::wstring_view text, std::vector<std::uint16_t>& values, bool hexadecimal);

/// Negative, zero or positive as version `a` is lower than, equal to or higher than `b`. Missing numbers count as 0.
/// Both texts are hexadecimal when either holds one of the letters a to f.
int compare_version_strings(std::wstring_view a, std::wstring_view b);

}  // namespace norv::ruvo
