#pragma once

#include <string>

namespace velk::callcontrol::sdk {

/// The levels given to ILogger::Log. They are not ordered by severity.
enum LogLevel : int {
    Warning = 0,
    Info = 1,
    Debug = 2,
    Error = 3,
};

/// Where the library's messages go, and the only place where it reports a failure. Implemented and owned by the host.
///
/// Parts of the library are shared by all instances of a process, so a logger must stay alive until the last instance
/// and the platform interface have been destroyed. It is not called after that.
class ILogger {
public:
    virtual ~ILogger() = default;

    /// One complete message, without a line end, at a LogLevel. Called from any thread, also from several at once, and
    /// possibly with a lock of the library held: do not call the library from here. Factories, destructors and the
    /// platform interface wait for threads that log, so do not call them while holding a lock that this needs.
    virtual void Log(int level, const std::string& message) = 0;
};

}  // namespace velk::callcontrol::sdk
