#pragma once

#include <velk/task_executor.h>

#include <functional>
#include <memory>
#include <thread>

namespace velk::callcontrol::sdk {

/// The process's serial executor. All engine logic runs here, which is why that logic needs no locks.
/// Every operation may be called from any thread.
class CTaskExecutor final : public ITaskExecutor {
public:
    /// The current executor. When there is none, `f_pForgotten` becomes it again if it still exists; else one is
    /// created. Throws std::system_error when its thread cannot be started.
    static std::shared_ptr<CTaskExecutor> GetInstance(const std::weak_ptr<CTaskExecutor>& f_pForgotten = {});

    /// Posts to the current executor; without one the task is discarded. Never makes the caller the executor's last
    /// owner, so a thread that a task joins may call it.
    static void AddTask(std::function<void()> f_task, bool f_bRunInline);

    /// Whether the caller runs on the current executor's thread.
    static bool IsExecutorThread();

    /// How many inline drains the calling thread is inside: 0 in a task that the worker took up by itself, one more in
    /// each task that a drain runs. Work that sees a greater depth than an operation under way further up its stack
    /// was not called by that operation, but queued behind it.
    static unsigned DrainDepth();

    /// Runs what is still queued and waits for that. On its own thread it cannot wait: the thread then finishes by
    /// itself.
    ~CTaskExecutor() override;

    void DestroyInstance() override;
    void Post(std::function<void()> f_task, bool f_bRunInline) override;

    /// How long a caller of RunAndWait waits when an inline drain, inside a listener call, picks its task up.
    enum class WaitFor {
        /// Until the task has run. For a caller that only reads or sets: a host's listener that runs the queue and
        /// then waits for the calling thread does not wait for ever.
        Task,
        /// Also until the task that the drain interrupted is done. For a caller that then releases what that task may
        /// still be using.
        InterruptedWork,
    };

    /// Runs the task on this executor's thread and returns when it is done: at once when the caller is that thread,
    /// else after the tasks that are queued. An exception of the task passes to the caller.
    void RunAndWait(const std::function<void()>& f_task, WaitFor f_eWaitFor = WaitFor::InterruptedWork);

    /// For this executor's thread: runs the task when the worker next has no task on its stack, which an inline drain
    /// cannot bring forward. This is how objects are released that an interrupted task may still be using. Called on
    /// another thread, which is a fault, it says so on the standard error stream and posts the deferral instead.
    void RunAfterCurrentTask(std::function<void()> f_task);

    /// Whether the caller runs on this executor's thread, be it the current executor or a forgotten one.
    bool IsOwnThread() const;

private:
    class CQueue;

    CTaskExecutor();

    /// Shared with the worker, which may outlive this object.
    const std::shared_ptr<CQueue> m_pQueue;
    std::thread m_worker;
};

}  // namespace velk::callcontrol::sdk
