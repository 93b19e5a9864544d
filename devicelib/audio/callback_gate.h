#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace norv::ruvo::wasapi {

/// Stands between a notification from Windows and the object that it is meant for. Core Audio does not promise that
/// unregistering waits for a notification that is under way; closing the gate does.
class CallbackGate {
public:
    /// Runs `callback` unless the gate is closed. An exception is logged, because it must not reach Windows.
    void pass(const std::function<void()>& callback) noexcept;

    /// Lets no more callbacks pass and waits for those on other threads. A callback may close its own gate.
    void close() noexcept;

private:
    bool enter();
    void leave() noexcept;

    std::mutex mutex_;
    std::condition_variable left_;
    std::vector<std::thread::id> inside_;
    bool closed_ = false;
};

}  // namespace norv::ruvo::wasapi
