#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <system_error>

#include "devicelib/base/result.h"

namespace norv::ruvo {

/// How the device library reports failure: a result code and a message.
class ruvo_exception : public std::exception {
public:
    ruvo_exception(result_e code, std::wstring message);

    result_e get_code() const noexcept { return code_; }
    const std::wstring& get_message() const noexcept { return message_; }

    /// The message in UTF-8.
    const char* what() const noexcept override { return utf8_message_.c_str(); }

private:
    result_e code_;
    std::wstring message_;
    std::string utf8_message_;
};

/// A failed system call. The code is `win32_error_to_result` of the error, whose text is added to the message.
class ruvo_system_error : public ruvo_exception {
public:
    ruvo_system_error(std::error_code error, std::wstring_view message);
};

/// The result code for a Windows error number. An unexpected number is logged and becomes `IoError`.
result_e win32_error_to_result(std::uint32_t error) noexcept;

/// The calling thread's last Windows error. Call it straight after the call that failed.
std::error_code last_error_code() noexcept;

}  // namespace norv::ruvo
