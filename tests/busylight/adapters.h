// What the engine gives a busylight controller, for tests.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <utility>

#include "busylight/controller_task_executor.h"
#include "busylight/logger.h"
#include "tests/support/recording_logger.h"

namespace velk_sdk::busylight {

class TestLogger : public IBusyLightLogger, public test::RecordingLogger {
public:
    void Log(int level, const std::string& text) override { RecordingLogger::Log(level, text); }
};

/// Keeps posted tasks until the test, whose thread plays the executor's, runs them.
class ManualExecutor : public velk_sdk::internal::bl_controller::IBLControllerTaskExecutor {
public:
    void Post(std::function<void()> task) override {
        const std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }

    [[nodiscard]] bool WaitForTask() const {
        return test::wait_until([this] {
            const std::lock_guard lock(mutex_);
            return !tasks_.empty();
        });
    }

    /// Runs the tasks that are queued now.
    void Run() {
        std::unique_lock lock(mutex_);
        const auto tasks = std::exchange(tasks_, {});
        lock.unlock();
        for (const auto& task : tasks) {
            task();
        }
    }

private:
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> tasks_;
};

}  // namespace velk_sdk::busylight
