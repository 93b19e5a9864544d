// Building blocks for the log lines between a softphone's event and the headset's report, each made in one allocation.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace wendle {

template <class... Pieces>
std::string Concat(const Pieces&... f_pieces) {
    std::string l_strText;
    l_strText.reserve((std::string_view(f_pieces).size() + ...));
    (l_strText.append(f_pieces), ...);
    return l_strText;
}

constexpr std::string_view OneOrZero(bool f_bValue) {
    return f_bValue ? "1" : "0";
}

/// Lower case, without a prefix.
inline std::string Hex(std::uint16_t f_nValue) {
    char l_digits[4];
    return {l_digits, std::to_chars(l_digits, l_digits + sizeof l_digits, f_nValue, 16).ptr};
}

/// "171 hex: ab"
inline std::string DecimalAndHex(std::uint8_t f_nValue) {
    return Concat(std::to_string(f_nValue), " hex: ", Hex(f_nValue));
}

}  // namespace wendle
