#include "busylight/delayed_action.h"

#include <chrono>

namespace velk_sdk::busylight {

DelayedAction::DelayedAction(int f_nDelayMs, std::function<void()> f_action)
    : m_action(std::move(f_action)), m_nDelayMs(f_nDelayMs), m_thread([this] { Run(); }) {}

DelayedAction::~DelayedAction() {
    {
        const std::lock_guard l_lock(m_mutex);
        m_bCancelled = true;
    }
    m_cv.notify_all();
    m_thread.join();
}

void DelayedAction::Run() {
    {
        std::unique_lock l_lock(m_mutex);
        if (m_cv.wait_for(l_lock, std::chrono::milliseconds(m_nDelayMs), [this] { return m_bCancelled; })) {
            return;
        }
    }
    try {
        m_action();
    } catch (...) {
        // Nobody is here to be told, and the host's process must not end over it.
    }
}

}  // namespace velk_sdk::busylight
