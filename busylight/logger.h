#pragma once

#include <velk/logger.h>

#include <string>

namespace velk_sdk::busylight {

using velk::callcontrol::sdk::LogLevel;

/// Where busylight control logs. Called from the executor thread and the shared table's thread; must not throw.
class IBusyLightLogger {
public:
    virtual ~IBusyLightLogger() = default;

    /// `f_nLevel` is a LogLevel.
    virtual void Log(int f_nLevel, const std::string& f_strText) = 0;
};

}  // namespace velk_sdk::busylight
