// The device library's log.
//
//     log_debug(L"CDevice::set_state: {} is now {}", name, device_state_e::Normal);
//
// reaches the sink as "[thread name]: message". See `format_argument_t` for how arguments are written. Logging works on
// any thread and never throws; without a sink nothing is formatted.
#pragma once

#include <memory>
#include <string_view>

#include "devicelib/base/format.h"
#include "devicelib/base/logger.h"

namespace norv::ruvo {

/// Replaces the sink (null removes it) and logs the library's version to it. A message already on its way on another
/// thread may still reach the old sink, which lives until then.
void set_logger(std::shared_ptr<Logger> sink);

std::shared_ptr<Logger> get_logger();

namespace detail {
using log_method_t = void (Logger::*)(const wchar_t*, ...);
void write_log(log_method_t method, std::wstring_view format, format_arguments_t arguments) noexcept;
}  // namespace detail

template <class... Args>
void log_trace(std::wstring_view format, const Args&... arguments) noexcept {
    detail::write_log(&Logger::trace, format, {format_argument_t(arguments)...});
}

template <class... Args>
void log_debug(std::wstring_view format, const Args&... arguments) noexcept {
    detail::write_log(&Logger::debug, format, {format_argument_t(arguments)...});
}

template <class... Args>
void log_information(std::wstring_view format, const Args&... arguments) noexcept {
    detail::write_log(&Logger::information, format, {format_argument_t(arguments)...});
}

template <class... Args>
void log_warning(std::wstring_view format, const Args&... arguments) noexcept {
    detail::write_log(&Logger::warning, format, {format_argument_t(arguments)...});
}

template <class... Args>
void log_error(std::wstring_view format, const Args&... arguments) noexcept {
    detail::write_log(&Logger::error, format, {format_argument_t(arguments)...});
}

template <class... Args>
void log_critical(std::wstring_view format, const Args&... arguments) noexcept {
    detail::write_log(&Logger::critical, format, {format_argument_t(arguments)...});
}

}  // namespace norv::ruvo
