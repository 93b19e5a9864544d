#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace norv::ruvo {

/// The mutex, condition and stop flag that a `TaskThread` shares with an `ActionQueue`, so that asking the thread to
/// stop also wakes it where it waits for an action.
class SyncToken {
public:
    using clock = std::chrono::steady_clock;
    using lock_t = std::unique_lock<std::mutex>;

    /// Now plus `delay`, held between now and the end of the clock's range.
    static clock::time_point deadline_after(std::chrono::milliseconds delay) noexcept;

    [[nodiscard]] lock_t lock() { return lock_t(mutex_); }
    void notify_one() noexcept { condition_.notify_one(); }
    void notify_all() noexcept { condition_.notify_all(); }

    /// Waits for a notification or the deadline. It may return sooner, so callers check their condition in a loop.
    void wait(lock_t& lock, clock::time_point deadline = clock::time_point::max());

    /// Call with the lock held, or a waiter may miss it.
    void request_stop() noexcept;

    /// Returns whether a stop had been requested.
    bool reset_stop() noexcept { return stop_.exchange(false); }

    bool stop_requested() const noexcept { return stop_; }

private:
    std::mutex mutex_;
    std::condition_variable condition_;
    std::atomic<bool> stop_ = false;
};

}  // namespace norv::ruvo
