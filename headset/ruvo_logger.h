#pragma once

#include <atomic>
#include <cstdarg>

#include "common/host_log.h"
#include "devicelib/base/logger.h"

namespace wendle {

/// Forwards the device library's messages to the host's logger: all of them when verbose, else warnings and worse.
class RUVOLogger final : public norv::ruvo::Logger {
public:
    RUVOLogger(velk::callcontrol::sdk::ILogger* f_pLogger, bool f_bVerbose);

    void set_warning_level(warning_level_e f_eThreshold) override;
    void trace(const wchar_t* f_pszFormat, ...) override;
    void debug(const wchar_t* f_pszFormat, ...) override;
    void information(const wchar_t* f_pszFormat, ...) override;
    void warning(const wchar_t* f_pszFormat, ...) override;
    void error(const wchar_t* f_pszFormat, ...) override;
    void critical(const wchar_t* f_pszFormat, ...) override;

private:
    void Log(warning_level_e f_eLevel, velk::callcontrol::sdk::LogLevel f_eHostLevel, const wchar_t* f_pszFormat,
             std::va_list f_arguments) const;

    std::atomic<warning_level_e> m_eWarningLevel;
    const velk::common::HostLog m_log;
};

class EmptyRUVOLogger final : public norv::ruvo::Logger {
public:
    void set_warning_level(warning_level_e) override {}
    void trace(const wchar_t*, ...) override {}
    void debug(const wchar_t*, ...) override {}
    void information(const wchar_t*, ...) override {}
    void warning(const wchar_t*, ...) override {}
    void error(const wchar_t*, ...) override {}
    void critical(const wchar_t*, ...) override {}
};

/// Makes a RUVOLogger the device library's sink, unless one is already.
void InstallRUVOLogger(velk::callcontrol::sdk::ILogger* f_pLogger, bool f_bVerbose);

/// Replaces that sink, if there is one, by an EmptyRUVOLogger.
void InstallEmptyRUVOLogger();

}  // namespace wendle
