#include <windows.h>

#include <stdexcept>
#include <system_error>

#include "devicelib/base/exception.h"
#include "devicelib/base/text.h"

namespace norv::ruvo {

unsigned ansi_code_page() noexcept {
    return GetACP();
}

void multibyte_to_wide(std::string_view text, std::wstring& out, unsigned code_page) {
    out.clear();
    if (text.empty()) {
        return;
    }
    const int length = static_cast<int>(text.size());
    const int size = MultiByteToWideChar(code_page, 0, text.data(), length, nullptr, 0);
    if (size < 1) {
        const std::error_code error = last_error_code();
        throw std::system_error(
            error, "Could not calculate buffer size for MultiByteToWideChar: size is " + std::to_string(size));
    }
    out.resize(static_cast<std::size_t>(size));
    if (MultiByteToWideChar(code_page, 0, text.data(), length, out.data(), size) < 1) {
        const std::error_code error = last_error_code();
        throw std::system_error(error, "Could not convert UTF-8 to wide string");
    }
}

void wide_to_multibyte(std::wstring_view text, std::string& out, unsigned code_page) {
    out.clear();
    if (text.empty()) {
        return;
    }
    const int length = static_cast<int>(text.size());
    const int size = WideCharToMultiByte(code_page, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (size < 1) {
        throw std::invalid_argument("Invalid argument for WideCharToMultiByte: size is " + std::to_string(size));
    }
    out.resize(static_cast<std::size_t>(size));
    if (WideCharToMultiByte(code_page, 0, text.data(), length, out.data(), size, nullptr, nullptr) < 1) {
        const std::error_code error = last_error_code();
        throw std::system_error(error, "Could not convert wide string to UTF-8");
    }
}

}  // namespace norv::ruvo
