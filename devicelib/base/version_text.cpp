#include "devicelib/base/version_text.h"

#include <algorithm>
#include <cwchar>
#include <stdexcept>
#include <string>
#include <utility>

namespace norv::ruvo {
namespace {

// Not std::stoi, whose exception texts differ from one standard library to the next.
std::int32_t parse_number(const std::wstring& piece, int base) {
    wchar_t* end = nullptr;
    const long long value = std::wcstoll(piece.c_str(), &end, base);
    if (end == piece.c_str()) {
        throw std::invalid_argument("invalid stoi argument");
    }
    if (!std::in_range<std::int32_t>(value)) {
        throw std::out_of_range("stoi argument out of range");
    }
    return static_cast<std::int32_t>(value);
}

bool has_hexadecimal_letter(std::wstring_view text) {
    return text.find_first_of(L"abcdefABCDEF") != text.npos;
}

}  // namespace

std::size_t parse_version_numbers(std::wstring_view text, std::vector<std::uint16_t>& values, bool hexadecimal) {
    values.clear();
    values.reserve(5);
    for (std::size_t begin = 0; begin < text.size();) {
        const std::size_t end = std::min(text.find(L'.', begin), text.size());
        if (end > begin) {
            const std::wstring piece(text.substr(begin, end - begin));
            values.push_back(static_cast<std::uint16_t>(parse_number(piece, hexadecimal ? 16 : 10)));
        }
        begin = end + 1;
    }
    return values.size();
}

int compare_version_strings(std::wstring_view a, std::wstring_view b) {
    const bool hexadecimal = has_hexadecimal_letter(a) || has_hexadecimal_letter(b);
    std::vector<std::uint16_t> left;
    std::vector<std::uint16_t> right;
    parse_version_numbers(a, left, hexadecimal);
    parse_version_numbers(b, right, hexadecimal);

    const std::size_t count = std::max(left.size(), right.size());
    left.resize(count);
    right.resize(count);
    const auto [in_left, in_right] = std::ranges::mismatch(left, right);
    return in_left == left.end() ? 0 : *in_left - *in_right;
}

}  // namespace norv::ruvo
