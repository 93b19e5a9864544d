#include "devicelib/base/text.h"

#include <algorithm>
#include <cctype>
#include <cwctype>

namespace norv::ruvo {

std::wstring to_wide_string(std::wstring_view text) {
    return std::wstring(text);
}

std::wstring to_wide_string(std::string_view ansi_text) {
    std::wstring wide;
    multibyte_to_wide(ansi_text, wide, ansi_code_page());
    return wide;
}

std::wstring to_wide_string(const wchar_t* buffer, std::size_t length) {
    return {buffer, std::find(buffer, buffer + length, L'\0')};
}

std::string to_utf8_string(std::wstring_view text) {
    std::string utf8;
    wide_to_multibyte(text, utf8, utf8_code_page);
    return utf8;
}

void utf8_to_wide_string(std::string_view text, std::wstring& out) {
    multibyte_to_wide(text, out, utf8_code_page);
}

std::wstring utf8_to_wide_string(std::string_view text) {
    std::wstring wide;
    utf8_to_wide_string(text, wide);
    return wide;
}

std::string ansi_to_utf8_string(std::string_view ansi_text) {
    return ansi_code_page() == utf8_code_page ? std::string(ansi_text) : to_utf8_string(to_wide_string(ansi_text));
}

bool equals_ignoring_case(std::wstring_view a, std::wstring_view b) noexcept {
    return std::ranges::equal(a, b, [](wchar_t x, wchar_t y) { return std::towlower(x) == std::towlower(y); });
}

bool is_printable(char character) noexcept {
    return std::isprint(static_cast<unsigned char>(character)) != 0;
}

bool is_printable(wchar_t character) noexcept {
    return std::iswprint(character) != 0;
}

bool is_printable(const wchar_t* text, std::size_t count) noexcept {
    return std::all_of(text, text + count, [](wchar_t character) { return is_printable(character); });
}

bool is_alnum(char character) noexcept {
    return is_alnum(static_cast<wchar_t>(character));
}

bool is_alnum(wchar_t character) noexcept {
    const auto between = [character](wchar_t first, wchar_t last) { return first <= character && character <= last; };
    return between(L'0', L'9') || between(L'A', L'Z') || between(L'a', L'z');
}

}  // namespace norv::ruvo
