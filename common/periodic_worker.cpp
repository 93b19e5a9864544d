#include "common/periodic_worker.h"

namespace velk::common {

using callcontrol::sdk::Error;
using callcontrol::sdk::Info;

CPeriodicWorker::CPeriodicWorker(std::chrono::milliseconds f_period, Texts f_texts, LogFunction f_log,
                                 std::function<void()> f_cycle)
    : m_period(f_period),
      m_texts(std::move(f_texts)),
      m_log(std::move(f_log)),
      m_cycle(std::move(f_cycle)),
      m_thread([this] { Run(); }) {}

CPeriodicWorker::~CPeriodicWorker() {
    {
        const std::lock_guard l_lock(m_mutex);
        m_bStop = true;
    }
    m_cv.notify_one();
    m_thread.join();
}

void CPeriodicWorker::Run() {
    Log(Info, m_texts.started);
    while (WaitForNextCycle()) {
        try {
            m_cycle();
        } catch (const std::exception& l_error) {
            Log(Error, m_texts.cycleFailed, l_error.what());
        } catch (...) {
            Log(Error, m_texts.cycleFailed, "unknown exception");
        }
    }
    Log(Info, m_texts.stopping);
    Log(Info, m_texts.ended);
}

bool CPeriodicWorker::WaitForNextCycle() {
    std::unique_lock l_lock(m_mutex);
    return !m_cv.wait_for(l_lock, m_period, [this] { return m_bStop; });
}

void CPeriodicWorker::Log(int f_nLevel, const std::string& f_strText, const char* f_pszDetail) const noexcept {
    try {
        m_log(f_nLevel, f_strText + f_pszDetail);
    } catch (...) {
        // There is nowhere left to report a failing logger, and it must not end the host's process.
    }
}

}  // namespace velk::common
