#include "common/turn.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "common/task_executor.h"

namespace velk::common {

/// The one turn that every share belongs to.
class TurnOrder {
public:
    static void Take(Turn& f_turn, std::function<void()> f_work, Turn::IfClosed f_eIfClosed) {
        const unsigned l_nDepth = callcontrol::sdk::CTaskExecutor::DrainDepth();
        std::unique_lock l_lock(s_mutex);
        if (s_holder != std::thread::id()) {
            if (s_holder == std::this_thread::get_id() && l_nDepth > s_nHeldAtDepth) {
                f_turn.m_log.Debug("[Turn] " + f_turn.m_strName +
                                   ": work waits for an operation that a listener call holds");
                s_waiting.push_back({f_turn.shared_from_this(), std::move(f_work), f_eIfClosed});
                return;
            }
            // Called by the operation that has the turn; or on a thread that no drain reaches, which has no order
            // with the executor's to keep.
            l_lock.unlock();
            return f_turn.Run(f_work);
        }

        s_holder = std::this_thread::get_id();
        s_nHeldAtDepth = l_nDepth;
        l_lock.unlock();
        f_turn.Run(f_work);
        for (;;) {
            l_lock.lock();
            if (s_waiting.empty()) {
                s_holder = std::thread::id();
                return;
            }
            // Taken out first: the work may close shares, which takes their work out of the queue.
            const Waiting l_next = std::move(s_waiting.front());
            s_waiting.pop_front();
            l_lock.unlock();
            if (l_next.pTurn->IsClosed()) {
                l_next.pTurn->LogDropped();
            } else {
                l_next.pTurn->Run(l_next.work);
            }
        }
    }

    static void Close(Turn& f_turn) {
        // One at a time, each left in the queue until it runs: work that runs at the close may call a listener that
        // drains the executor, and whatever the drain closes this share again from takes up the rest before it goes
        // on. Released outside the queue: a dropped task may hold the last reference to something whose release posts
        // work, and work that runs now may take the turn.
        for (;;) {
            std::optional<Waiting> l_next;
            {
                const std::lock_guard l_lock(s_mutex);
                const auto l_it = std::ranges::find_if(
                    s_waiting, [&](const Waiting& f_waiting) { return f_waiting.pTurn.get() == &f_turn; });
                if (l_it == s_waiting.end()) {
                    return;
                }
                l_next = std::move(*l_it);
                s_waiting.erase(l_it);
            }
            if (l_next->eIfClosed == Turn::IfClosed::RunAtClose) {
                f_turn.Run(l_next->work);
            } else {
                f_turn.LogDropped();
            }
        }
    }

private:
    struct Waiting {
        std::shared_ptr<Turn> pTurn;
        std::function<void()> work;
        Turn::IfClosed eIfClosed;
    };

    /// Guards the rest, which the executor's thread alone uses unless a host has made the process forget that
    /// executor while it still winds down. No work runs under it.
    static inline std::mutex s_mutex;
    static inline std::deque<Waiting> s_waiting;
    static inline std::thread::id s_holder;  ///< The thread of the operation that has the turn; none when it is free.
    static inline unsigned s_nHeldAtDepth = 0;  ///< The drain depth of that operation.
};

Turn::Turn(HostLog f_log, std::string f_strName) : m_log(f_log), m_strName(std::move(f_strName)) {}

void Turn::Take(std::function<void()> f_work, IfClosed f_eIfClosed) {
    if (m_bClosed) {
        return LogDropped();
    }
    TurnOrder::Take(*this, std::move(f_work), f_eIfClosed);
}

void Turn::Close() {
    m_bClosed = true;
    TurnOrder::Close(*this);
}

void Turn::Run(const std::function<void()>& f_work) const {
    LogFailureOf(m_log, ("[Turn] " + m_strName + ": work failed: ").c_str(), f_work);
}

void Turn::LogDropped() const {
    m_log.Info("[Turn] " + m_strName + ": work dropped, as its turn has closed");
}

}  // namespace velk::common
