// What the busylight controller logs and posts through.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <utility>

#include "busylight/controller_task_executor.h"
#include "busylight/logger.h"
#include "common/host_log.h"
#include "common/task_executor.h"

namespace velk::callcontrol::sdk {

class CBusyLightLogger final : public velk_sdk::busylight::IBusyLightLogger {
public:
    explicit CBusyLightLogger(ILogger* f_pLogger) : m_log(f_pLogger) {}

    void Log(int f_nLevel, const std::string& f_strMessage) override {
        const std::lock_guard l_lock(m_mutex);
        m_log.Log(f_nLevel, f_strMessage);
    }

private:
    const common::HostLog m_log;
    std::mutex m_mutex;
};

}  // namespace velk::callcontrol::sdk

namespace velk_sdk::internal::bl_controller {

class CBLControllerTaskExecutor final : public IBLControllerTaskExecutor {
public:
    void Post(std::function<void()> f_task) override {
        velk::callcontrol::sdk::CTaskExecutor::AddTask(std::move(f_task), false);
    }
};

}  // namespace velk_sdk::internal::bl_controller
