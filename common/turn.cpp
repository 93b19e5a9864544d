#include "common/turn.h"

#include <utility>

#include "common/task_executor.h"

namespace velk::common {

void Turn::Take(std::function<void()> f_work) {
    if (m_bClosed) {
        return;
    }
    const unsigned l_nDepth = callcontrol::sdk::CTaskExecutor::DrainDepth();
    if (m_heldAtDepth) {
        if (l_nDepth > *m_heldAtDepth) {
            m_waiting.push_back(std::move(f_work));
        } else {
            f_work();  // called by the operation that has the turn
        }
        return;
    }

    // Behind what an operation that failed has left waiting.
    m_waiting.push_back(std::move(f_work));
    m_heldAtDepth = l_nDepth;
    struct Release {
        Turn& turn;
        ~Release() { turn.m_heldAtDepth.reset(); }
    } const l_release{*this};
    while (!m_waiting.empty() && !m_bClosed) {
        // Taken out first: the work may close the turn, which empties the queue.
        const std::function<void()> l_next = std::move(m_waiting.front());
        m_waiting.pop_front();
        l_next();
    }
}

void Turn::Close() {
    m_bClosed = true;
    // Released outside the queue: a dropped task may hold the last reference to something whose release posts work.
    std::deque<std::function<void()>> l_dropped = std::exchange(m_waiting, {});
}

}  // namespace velk::common
