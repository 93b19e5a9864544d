#pragma once

#include <array>
#include <charconv>
#include <cstdint>
#include <string>

namespace wendle {

/// An object's address in hexadecimal, for a log line.
inline std::string AddressText(const void* f_pObject) {
    std::array<char, 2 * sizeof(std::uintptr_t)> l_digits{};
    char* const l_pEnd = std::to_chars(l_digits.data(), l_digits.data() + l_digits.size(),
                                       reinterpret_cast<std::uintptr_t>(f_pObject), 16)
                             .ptr;
    return "0x" + std::string(l_digits.data(), l_pEnd);
}

}  // namespace wendle
