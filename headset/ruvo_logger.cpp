/*
 * Passes the device library's printf-style wide messages to the host's logger as prefixed UTF-8
 * lines. The variadic methods each pair a library severity with a host level and hand their
 * arguments to Log, which filters, formats into a stack buffer and forwards. One flag is shared by
 * the two install functions, so that repeating either of them changes nothing.
 */
#include "headset/ruvo_logger.h"

#include <array>
#include <memory>

#include "devicelib/base/log.h"
#include "devicelib/base/text.h"
#include "devicelib/base/wide_printf.h"
#include "headset/log_text.h"

namespace wendle {
namespace {

using velk::callcontrol::sdk::LogLevel;

constexpr char kPrefix[] = "[RUVO] ";
// Counted in wchar_t. The longest message that gets through has 511 characters, since Log refuses
// a length of 512 or more.
constexpr int kBufferLength = 512;

std::atomic<bool> s_bInstalled = false;

}  // namespace

RUVOLogger::RUVOLogger(velk::callcontrol::sdk::ILogger* f_pLogger, bool f_bVerbose)
    : m_eWarningLevel(f_bVerbose ? warning_level_e::All : warning_level_e::Warning), m_log(f_pLogger) {}

void RUVOLogger::set_warning_level(warning_level_e f_eThreshold) {
    m_eWarningLevel = f_eThreshold;
}

void RUVOLogger::trace(const wchar_t* f_pszFormat, ...) {
    std::va_list l_arguments;
    va_start(l_arguments, f_pszFormat);
    Log(warning_level_e::Trace, LogLevel::Info, f_pszFormat, l_arguments);
    va_end(l_arguments);
}

void RUVOLogger::debug(const wchar_t* f_pszFormat, ...) {
    std::va_list l_arguments;
    va_start(l_arguments, f_pszFormat);
    Log(warning_level_e::Debug, LogLevel::Debug, f_pszFormat, l_arguments);
    va_end(l_arguments);
}

void RUVOLogger::information(const wchar_t* f_pszFormat, ...) {
    std::va_list l_arguments;
    va_start(l_arguments, f_pszFormat);
    Log(warning_level_e::Information, LogLevel::Info, f_pszFormat, l_arguments);
    va_end(l_arguments);
}

void RUVOLogger::warning(const wchar_t* f_pszFormat, ...) {
    std::va_list l_arguments;
    va_start(l_arguments, f_pszFormat);
    Log(warning_level_e::Warning, LogLevel::Warning, f_pszFormat, l_arguments);
    va_end(l_arguments);
}

void RUVOLogger::error(const wchar_t* f_pszFormat, ...) {
    std::va_list l_arguments;
    va_start(l_arguments, f_pszFormat);
    Log(warning_level_e::Error, LogLevel::Error, f_pszFormat, l_arguments);
    va_end(l_arguments);
}

void RUVOLogger::critical(const wchar_t* f_pszFormat, ...) {
    std::va_list l_arguments;
    va_start(l_arguments, f_pszFormat);
    Log(warning_level_e::Critical, LogLevel::Error, f_pszFormat, l_arguments);
    va_end(l_arguments);
}

// Reads the caller's started argument list at most once; the caller still has to end it with
// va_end.
void RUVOLogger::Log(warning_level_e f_eLevel, LogLevel f_eHostLevel, const wchar_t* f_pszFormat,
                     std::va_list f_arguments) const {
    // Filtering first spares suppressed messages the formatting. A message at the threshold itself
    // passes: with Warning set, warning() is logged and information() is not.
    if (f_eLevel < m_eWarningLevel) {
        return;
    }
    std::array<wchar_t, kBufferLength> l_buffer;
    const int l_nLength = norv::ruvo::format_wide_printf(l_buffer, f_pszFormat, f_arguments);
    if (l_nLength < 0) {
        // A message that cannot be formatted is replaced by a fixed text at Error, whatever its
        // own level was.
        m_log.Error(Concat(kPrefix, "Message encoding error"));
    } else if (l_nLength == 0 || l_nLength >= kBufferLength) {
        m_log.Error(Concat(kPrefix, "Message exceeds length limit"));
    } else {
        const std::wstring_view l_strText(l_buffer.data(), static_cast<std::size_t>(l_nLength));
        m_log.Log(f_eHostLevel, Concat(kPrefix, norv::ruvo::to_utf8_string(l_strText)));
    }
}

void InstallRUVOLogger(velk::callcontrol::sdk::ILogger* f_pLogger, bool f_bVerbose) {
    // exchange returns the former value, so only a caller that finds false installs. A later call
    // with another logger or verbosity has no effect until InstallEmptyRUVOLogger has cleared the
    // flag.
    if (!s_bInstalled.exchange(true)) {
        norv::ruvo::set_logger(std::make_shared<RUVOLogger>(f_pLogger, f_bVerbose));
    }
}

void InstallEmptyRUVOLogger() {
    if (s_bInstalled.exchange(false)) {
        norv::ruvo::set_logger(std::make_shared<EmptyRUVOLogger>());
    }
}

}  // namespace wendle
