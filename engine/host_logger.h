#pragma once

#include <velk/logger.h>

#include <atomic>

namespace velk::callcontrol::sdk {

/// Stands between the library and a host's logger: it never throws, and it can be cut off.
class CHostLogger final : public ILogger {
public:
    explicit CHostLogger(ILogger* f_pHost) : m_pHost(f_pHost) {}

    void Log(int f_nLevel, const std::string& f_strMessage) override;

    /// A stand-in that stays valid while the library is loaded, for objects that keep a plain pointer and may outlive
    /// the instance that made them. This and DetachAll are serialised by the facade's instance mutex.
    static ILogger* Attach(ILogger* f_pHost);

    /// When this returns no attached logger is being called, or will be. Their stand-ins are used again by Attach.
    static void DetachAll();

private:
    // Not a mutex: a host that calls the library while holding its log's own lock would deadlock with it.
    std::atomic<ILogger*> m_pHost;
    std::atomic<int> m_nCallsInProgress = 0;
};

}  // namespace velk::callcontrol::sdk
