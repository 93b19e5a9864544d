#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace velk_sdk::busylight {

/// Runs an action once, on a thread of its own, a fixed time after construction, unless it is destroyed first.
class DelayedAction {
public:
    /// Throws std::system_error when no thread can be started. What the action throws is dropped.
    DelayedAction(int f_nDelayMs, std::function<void()> f_action);

    /// Cancels an action that has not started and waits for one that has, since the DLL may be unloaded next.
    /// The action may hand this object's destruction to another thread, but must not do it or wait for it.
    virtual ~DelayedAction();

    DelayedAction(const DelayedAction&) = delete;
    DelayedAction& operator=(const DelayedAction&) = delete;

private:
    void Run();

    const std::function<void()> m_action;
    const int m_nDelayMs;
    bool m_bCancelled = false;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::thread m_thread;
};

}  // namespace velk_sdk::busylight
