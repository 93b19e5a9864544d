#pragma once

#include <functional>

namespace velk::callcontrol::sdk {

/// The thread on which the library does its work and calls its listeners: one task at a time, in the order posted.
/// Usable from any thread. Release every reference to it before unloading the library.
class ITaskExecutor {
public:
    /// Runs the tasks that are still queued and ends the thread.
    virtual ~ITaskExecutor() = default;

    /// Makes the library forget its executor, so that it drops its own work until the next factory call or
    /// GetTaskExecutor. The last instance does this when it is destroyed; a host has no need to.
    virtual void DestroyInstance() = 0;

    /// Queues `task`. With `runInline` set and on the executor thread itself, Post returns only once the queue is
    /// empty: everything queued so far has run, then `task`, then whatever was posted meanwhile. An exception that
    /// leaves a task is discarded.
    virtual void Post(std::function<void()> task, bool runInline) = 0;
};

}  // namespace velk::callcontrol::sdk
