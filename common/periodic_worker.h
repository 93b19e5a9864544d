#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "common/log_function.h"

namespace velk::common {

/// A thread that waits one period, runs a cycle, and repeats until the object is destroyed.
/// An exception costs only the cycle that threw it.
class CPeriodicWorker {
public:
    /// What the thread logs, in its owner's words.
    struct Texts {
        std::string started;      ///< Info.
        std::string stopping;     ///< Info, when the stop request arrives.
        std::string ended;        ///< Info.
        std::string cycleFailed;  ///< Error, followed by the exception's text.
    };

    /// Starts the thread; throws std::system_error when there is none to be had.
    CPeriodicWorker(std::chrono::milliseconds f_period, Texts f_texts, LogFunction f_log,
                    std::function<void()> f_cycle);

    /// Ends the wait at once, lets a running cycle finish and joins the thread. The cycle must therefore never
    /// destroy the worker or hold a share of its owner; it may use the owner through a plain pointer.
    ~CPeriodicWorker();

    CPeriodicWorker(const CPeriodicWorker&) = delete;
    CPeriodicWorker& operator=(const CPeriodicWorker&) = delete;

private:
    void Run();
    bool WaitForNextCycle();
    void Log(int f_nLevel, const std::string& f_strText, const char* f_pszDetail = "") const noexcept;

    const std::chrono::milliseconds m_period;
    const Texts m_texts;
    const LogFunction m_log;
    const std::function<void()> m_cycle;

    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bStop = false;
    std::thread m_thread;
};

}  // namespace velk::common
