#include "common/task_executor.h"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <utility>

namespace velk::callcontrol::sdk {
namespace {

/// Guards the current executor and the contents of every queue. No task is run or destroyed under it.
std::mutex s_mutex;

/// Never destroyed: a process may exit while the executor is still winding itself down, or after its thread was killed
/// with the mutex held. Not a ProcessInstance, whose mutex would be a second one for every post to take.
union CurrentExecutor {
    constexpr CurrentExecutor() : pInstance() {}
    ~CurrentExecutor() {}
    std::shared_ptr<CTaskExecutor> pInstance;
} s_current;

/// Plain, so that no thread needs a destructor for it.
thread_local unsigned t_nDrainDepth = 0;

}  // namespace

class CTaskExecutor::CQueue {
public:
    /// Takes the caller's hold on the executor mutex and releases it.
    void Push(std::unique_lock<std::mutex> f_lock, std::function<void()>&& f_task, bool f_bDrain) {
        m_tasks.push_back(std::move(f_task));
        if (!f_bDrain) {
            f_lock.unlock();
            m_cvWake.notify_one();
            return;
        }
        ++t_nDrainDepth;
        while (!m_tasks.empty()) {
            RunFirst(m_tasks, f_lock);  // never throws
        }
        --t_nDrainDepth;
    }

    void Defer(std::function<void()>&& f_task) { m_deferred.push_back(std::move(f_task)); }

    void Work() {
        std::unique_lock l_lock(s_mutex);
        for (;;) {
            m_cvWake.wait(l_lock, [this] { return m_bStop || !m_tasks.empty(); });
            if (m_tasks.empty()) {
                return;
            }
            RunFirst(m_tasks, l_lock);
            while (!m_deferred.empty()) {
                RunFirst(m_deferred, l_lock);
            }
        }
    }

    void Stop() {
        const std::lock_guard l_lock(s_mutex);
        m_bStop = true;
        m_cvWake.notify_all();
    }

private:
    using Tasks = std::deque<std::function<void()>>;

    static void RunFirst(Tasks& f_tasks, std::unique_lock<std::mutex>& f_lock) {
        std::function<void()> l_task = std::move(f_tasks.front());
        f_tasks.pop_front();
        f_lock.unlock();
        try {
            l_task();
        } catch (...) {
            // Tasks report their own failures; here there is no logger, only the duty to keep going.
        }
        l_task = nullptr;
        f_lock.lock();
    }

    Tasks m_tasks;
    Tasks m_deferred;  ///< The worker's own.
    std::condition_variable m_cvWake;
    bool m_bStop = false;
};

std::shared_ptr<CTaskExecutor> CTaskExecutor::GetInstance(const std::weak_ptr<CTaskExecutor>& f_pForgotten) {
    const std::lock_guard l_lock(s_mutex);
    if (!s_current.pInstance) {
        s_current.pInstance = f_pForgotten.lock();
    }
    if (!s_current.pInstance) {
        s_current.pInstance.reset(new CTaskExecutor);
    }
    return s_current.pInstance;
}

void CTaskExecutor::AddTask(std::function<void()> f_task, bool f_bRunInline) {
    std::unique_lock l_lock(s_mutex);
    if (s_current.pInstance) {
        const bool l_bDrain = f_bRunInline && s_current.pInstance->IsOwnThread();
        const auto l_pQueue = s_current.pInstance->m_pQueue;
        l_pQueue->Push(std::move(l_lock), std::move(f_task), l_bDrain);
    }
}

bool CTaskExecutor::IsExecutorThread() {
    const std::lock_guard l_lock(s_mutex);
    return s_current.pInstance && s_current.pInstance->IsOwnThread();
}

unsigned CTaskExecutor::DrainDepth() {
    return t_nDrainDepth;
}

CTaskExecutor::CTaskExecutor()
    : m_pQueue(std::make_shared<CQueue>()), m_worker([l_pQueue = m_pQueue] { l_pQueue->Work(); }) {}

CTaskExecutor::~CTaskExecutor() {
    m_pQueue->Stop();
    try {
        if (!IsOwnThread()) {
            m_worker.join();
        }
    } catch (const std::system_error& l_error) {
        std::fprintf(stderr, "CTaskExecutor::~CTaskExecutor: %s\n", l_error.what());
    }
    if (m_worker.joinable()) {
        m_worker.detach();
    }
}

void CTaskExecutor::DestroyInstance() {
    std::shared_ptr<CTaskExecutor> l_pForgotten;  // released after the mutex, which its destructor needs
    const std::lock_guard l_lock(s_mutex);
    l_pForgotten = std::move(s_current.pInstance);
}

void CTaskExecutor::Post(std::function<void()> f_task, bool f_bRunInline) {
    const auto l_pQueue = m_pQueue;  // a task that runs inline may destroy this object
    l_pQueue->Push(std::unique_lock(s_mutex), std::move(f_task), f_bRunInline && IsOwnThread());
}

void CTaskExecutor::RunAndWait(const std::function<void()>& f_task, WaitFor f_eWaitFor) {
    if (IsOwnThread()) {
        f_task();
        return;
    }
    std::mutex l_mutex;
    std::condition_variable l_cvDone;
    bool l_bDone = false;
    std::exception_ptr l_pFailure;
    const auto l_fnSignal = [&] {
        // Notified under the mutex, because the waiter destroys the condition as soon as it sees the flag.
        const std::lock_guard l_lock(l_mutex);
        l_bDone = true;
        l_cvDone.notify_one();
    };
    Post(
        [&] {
            try {
                f_task();
            } catch (...) {
                l_pFailure = std::current_exception();
            }
            if (f_eWaitFor == WaitFor::Task) {
                l_fnSignal();
            } else {
                RunAfterCurrentTask(l_fnSignal);
            }
        },
        false);

    std::unique_lock l_lock(l_mutex);
    l_cvDone.wait(l_lock, [&] { return l_bDone; });
    if (l_pFailure) {
        std::rethrow_exception(l_pFailure);
    }
}

void CTaskExecutor::RunAfterCurrentTask(std::function<void()> f_task) {
    if (IsOwnThread()) {
        m_pQueue->Defer(std::move(f_task));
        return;
    }
    // The deferred tasks are the worker's own and have no lock. A caller on another thread is a fault of the library;
    // it must not cost the host its process, so it is reported where the executor reports, and the task goes through
    // the locked queue to the worker, which defers it there.
    std::fprintf(stderr, "CTaskExecutor::RunAfterCurrentTask: called off the executor's thread\n");
    Post([l_pQueue = m_pQueue, l_task = std::move(f_task)]() mutable { l_pQueue->Defer(std::move(l_task)); }, false);
}

bool CTaskExecutor::IsOwnThread() const {
    return std::this_thread::get_id() == m_worker.get_id();
}

}  // namespace velk::callcontrol::sdk
