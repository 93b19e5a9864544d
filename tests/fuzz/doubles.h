// The host's side of the library, for the fuzz targets.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fuzz {

/// Any of the library's logger interfaces.
template <class Interface>
class SilentLog final : public Interface {
public:
    void Log(int, const std::string&) override {}
};

/// Keeps what follows `prefix` in the latest line that begins with it. Read it on the thread that logs such lines.
template <class Interface>
class WatchedLog final : public Interface {
public:
    explicit WatchedLog(std::string_view prefix) : prefix_(prefix) {}

    void Log(int, const std::string& line) override {
        if (line.starts_with(prefix_)) {
            latest = line.substr(prefix_.size());
        }
    }

    std::string latest;

private:
    const std::string_view prefix_;
};

/// Any of the library's executor interfaces. The tasks wait until the target runs them.
template <class Interface>
class TaskQueue final : public Interface {
public:
    void Post(std::function<void()> task) override {
        const std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }

    /// Returns how many there were.
    std::size_t run_all() {
        std::unique_lock lock(mutex_);
        const auto tasks = std::exchange(tasks_, {});
        lock.unlock();
        for (const auto& task : tasks) {
            task();
        }
        return tasks.size();
    }

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

}  // namespace fuzz
