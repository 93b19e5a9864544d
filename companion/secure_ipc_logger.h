#pragma once

#include <velk/logger.h>

#include <mutex>
#include <string>

#include "common/host_log.h"

namespace velk_sdk::internal::secure_ipc {

using velk::callcontrol::sdk::LogLevel;

/// Where the link logs. Any thread may call it; the levels are those of LogLevel.
class ISecureIPCLogger {
public:
    virtual ~ISecureIPCLogger() = default;
    virtual void Log(int f_nLevel, const std::string& f_strText) = 0;
};

/// Forwards to the host's logger, one call at a time. An unknown level becomes an error.
class CSecureIPCLogger final : public ISecureIPCLogger {
public:
    explicit CSecureIPCLogger(velk::callcontrol::sdk::ILogger* f_pLogger) : m_log(f_pLogger) {}

    void Log(int f_nLevel, const std::string& f_strText) override;

private:
    const velk::common::HostLog m_log;
    std::mutex m_mutex;
};

}  // namespace velk_sdk::internal::secure_ipc
