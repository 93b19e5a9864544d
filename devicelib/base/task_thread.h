#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "devicelib/base/sync_token.h"

namespace norv::ruvo {

/// The name of the `TaskThread` that runs the caller; empty on any other thread. A NUL follows the text.
std::wstring_view current_task_name() noexcept;

/// A named thread that runs one body and can be stopped and started again. An exception ends the body silently.
///
/// The body may stop or even destroy its own `TaskThread`, as happens when it drops the last reference to the owner.
/// A thread cannot join itself, so it is then detached from this object, which it never touches again, and is left for
/// `join_detached_threads`.
class TaskThread {
public:
    using Body = std::function<void()>;

    explicit TaskThread(std::wstring name);

    /// With the token of an `ActionQueue`, a stop request also ends a wait in that queue.
    TaskThread(std::wstring name, std::shared_ptr<SyncToken> token);

    TaskThread(const TaskThread&) = delete;
    TaskThread& operator=(const TaskThread&) = delete;

    /// Requests a stop and joins.
    ~TaskThread();

    /// Joins an earlier thread that is stopping and runs `body` on a new one. While one is running the answer is false
    /// and `body` stays with the caller. Throws `std::system_error` when the system has no thread to give.
    bool start(Body&& body);
    bool start(Body&& body, std::wstring name);

    /// Asks a running body to return, without waiting for it.
    void request_stop();

    /// Requests a stop and joins.
    void stop();

    /// Waits for the body to return. It is not woken in its queue, but `stop_requested` is true from here on.
    void join();

    /// True unless a body is running and has not been asked to stop.
    bool stop_requested() const;

    /// Sleeps until a stop is requested (true) or the timeout passes (false).
    bool wait_for_stop(std::chrono::milliseconds timeout) const;

    /// True from `start` until the thread has been joined.
    bool is_active() const;

    /// Waits for every thread that stopped or destroyed its own `TaskThread`. The last step of shutting the library
    /// down, with no lock held: until then such a thread may be running code that the host is about to unload. Does
    /// nothing on a task thread, for which one of them might be waiting.
    static void join_detached_threads();

private:
    class Control;

    /// Shared with the thread and its joiners, which may outlast this object.
    const std::shared_ptr<Control> control_;
};

}  // namespace norv::ruvo
