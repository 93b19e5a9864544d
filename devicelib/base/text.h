// The device library holds its text in wide strings. These are the conversions at its edges, and its character tests.
//
// Malformed input is no error: it becomes U+FFFD. A conversion that the system refuses throws a standard exception.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace norv::ruvo {

inline constexpr unsigned utf8_code_page = 65001;

/// The system's ANSI code page.
unsigned ansi_code_page() noexcept;

void multibyte_to_wide(std::string_view text, std::wstring& out, unsigned code_page);
void wide_to_multibyte(std::wstring_view text, std::string& out, unsigned code_page);

std::wstring to_wide_string(std::wstring_view text);

/// From the ANSI code page; see `utf8_to_wide_string` for UTF-8.
std::wstring to_wide_string(std::string_view ansi_text);

/// The characters of a buffer before its first NUL, or all of them.
std::wstring to_wide_string(const wchar_t* buffer, std::size_t length);

std::string to_utf8_string(std::wstring_view text);
void utf8_to_wide_string(std::string_view text, std::wstring& out);
std::wstring utf8_to_wide_string(std::string_view text);
std::string ansi_to_utf8_string(std::string_view ansi_text);

bool equals_ignoring_case(std::wstring_view a, std::wstring_view b) noexcept;

bool is_printable(char character) noexcept;
bool is_printable(wchar_t character) noexcept;
bool is_printable(const wchar_t* text, std::size_t count) noexcept;

/// True for the ASCII letters and digits, whatever locale the host has chosen.
bool is_alnum(char character) noexcept;
bool is_alnum(wchar_t character) noexcept;

}  // namespace norv::ruvo
