// Wide printf in the Windows convention, whatever the C library: `%s` and `%c` take wide text, `%hs` and `%hc` narrow.
#pragma once

#include <cstdarg>
#include <span>
#include <string>

namespace norv::ruvo {

/// Formats into `buffer` and returns the length of the text. A result of `buffer.size()` means that the text and its
/// terminator do not fit, a negative one that an argument could not be converted; the buffer is then of no use.
int format_wide_printf(std::span<wchar_t> buffer, const wchar_t* format, std::va_list arguments);

/// Replaces `out` by the formatted text up to its first NUL, or by the empty text when it cannot be formatted.
void format_wide_printf(std::wstring& out, const wchar_t* format, std::va_list arguments);

}  // namespace norv::ruvo
