#include "devicelib/base/wide_printf.h"

#include <algorithm>
#include <cerrno>
#include <cwchar>
#include <string_view>
#include <vector>

namespace norv::ruvo {
namespace {

/// Respells the text conversions as standard C has them: `%s` becomes `%ls`, and `%hs` and `%S` become `%s`.
std::wstring to_standard_format(std::wstring_view format) {
    constexpr std::wstring_view flags_and_widths = L"-+ #*.0123456789";

    std::wstring standard;
    for (auto percent = format.find(L'%'); percent != format.npos; percent = format.find(L'%')) {
        const auto type = std::min(format.find_first_not_of(flags_and_widths, percent + 1), format.size());
        standard += format.substr(0, type);
        format.remove_prefix(type);

        if (format.starts_with(L's') || format.starts_with(L'c')) {
            standard += L'l';
        } else if (format.starts_with(L"hs") || format.starts_with(L"hc")) {
            format.remove_prefix(1);
        } else if (format.starts_with(L'S') || format.starts_with(L'C')) {
            standard += format.front() == L'S' ? L's' : L'c';
            format.remove_prefix(1);
        } else if (format.starts_with(L'%')) {
            standard += L'%';
            format.remove_prefix(1);
        }
    }
    return standard += format;
}

}  // namespace

int format_wide_printf(std::span<wchar_t> buffer, const wchar_t* format, std::va_list arguments) {
    const std::wstring standard_format = to_standard_format(format);
    const int size = static_cast<int>(buffer.size());

    // For a text that does not fit, one C library answers its length and another -1, as it does for a failure.
    errno = 0;
    const int length = std::vswprintf(buffer.data(), buffer.size(), standard_format.c_str(), arguments);
    if (length < 0) {
        return errno == EILSEQ || errno == EINVAL ? -1 : size;
    }
    return std::min(length, size);
}

void format_wide_printf(std::wstring& out, const wchar_t* format, std::va_list arguments) {
    // Standard wide printf cannot measure, so the buffer grows until the text fits.
    constexpr int largest_buffer = 1 << 24;

    for (int size = 256; size <= largest_buffer; size *= 4) {
        std::vector<wchar_t> buffer(static_cast<std::size_t>(size));
        std::va_list copy;
        va_copy(copy, arguments);
        const int length = format_wide_printf(buffer, format, copy);
        va_end(copy);
        if (length < size) {
            out = length < 0 ? L"" : buffer.data();
            return;
        }
    }
    out.clear();
}

}  // namespace norv::ruvo
