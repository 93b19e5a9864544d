#pragma once

#include <velk/logger.h>

#include <exception>
#include <string>

namespace velk::common {

/// Writes to the host's logger, which may be null. A value as cheap as the pointer. The loggers that the facade hands
/// out never throw.
class HostLog {
public:
    explicit HostLog(callcontrol::sdk::ILogger* f_pLogger) : m_pLogger(f_pLogger) {}

    void Warning(const std::string& f_strText) const { Log(callcontrol::sdk::Warning, f_strText); }
    void Info(const std::string& f_strText) const { Log(callcontrol::sdk::Info, f_strText); }
    void Debug(const std::string& f_strText) const { Log(callcontrol::sdk::Debug, f_strText); }
    void Error(const std::string& f_strText) const { Log(callcontrol::sdk::Error, f_strText); }

    /// A level that is no LogLevel becomes Error.
    void Log(int f_nLevel, const std::string& f_strText) const {
        const bool l_bKnown = f_nLevel >= callcontrol::sdk::Warning && f_nLevel <= callcontrol::sdk::Error;
        if (m_pLogger != nullptr) {
            m_pLogger->Log(l_bKnown ? f_nLevel : callcontrol::sdk::Error, f_strText);
        }
    }

    callcontrol::sdk::ILogger* Logger() const { return m_pLogger; }

private:
    callcontrol::sdk::ILogger* m_pLogger;
};

/// The text for LogFailureOf around a call of a softphone's listener.
inline constexpr char kListenerThrew[] = "[CCallControlInterface] The listener threw an exception: ";

/// Runs the work. An exception that leaves it is logged as an error, behind the given text. True when there was none.
template <class Work>
bool LogFailureOf(const HostLog& f_log, const char* f_szText, Work&& f_work) {
    try {
        f_work();
        return true;
    } catch (const std::exception& l_error) {
        f_log.Error(std::string(f_szText) + l_error.what());
    } catch (...) {
        f_log.Error(std::string(f_szText) + "unknown exception");
    }
    return false;
}

}  // namespace velk::common
