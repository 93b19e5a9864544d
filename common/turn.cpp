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
                return Wait(f_turn, std::move(f_work), f_eIfClosed, l_lock);
            }
            // Called by the operation that has the turn; or on a thread that no drain reaches, which has no order
            // with the executor's to keep.
            l_lock.unlock();
            return f_turn.Run(f_work);
        }

        const Holding l_holding(l_nDepth, l_lock);
        f_turn.Run(f_work);
        // Neither running work nor logging throws, so the holder leaves once nothing waits. Should it leave otherwise,
        // the turn is still freed, and what is left waiting runs behind the next holder's own work.
        while (std::optional<Waiting> l_next = TakeNext()) {
            if (l_next->pTurn->IsClosed()) {
                l_next->pTurn->LogDropped();
            } else {
                l_next->pTurn->Run(l_next->work);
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

    /// The turn, taken by the calling thread at its drain depth, and free again however the holder leaves.
    class Holding {
    public:
        /// Under the queue's lock, which it releases: no work runs under it.
        Holding(unsigned f_nDepth, std::unique_lock<std::mutex>& f_lock) {
            s_holder = std::this_thread::get_id();
            s_nHeldAtDepth = f_nDepth;
            f_lock.unlock();
        }
        ~Holding() {
            const std::lock_guard l_lock(s_mutex);
            s_holder = std::thread::id();
        }
        Holding(const Holding&) = delete;
        Holding& operator=(const Holding&) = delete;
    };

    static void Wait(Turn& f_turn, std::function<void()> f_work, Turn::IfClosed f_eIfClosed,
                     std::unique_lock<std::mutex>& f_lock) {
        try {
            s_waiting.push_back({f_turn.shared_from_this(), std::move(f_work), f_eIfClosed});
        } catch (...) {
            // With no room to wait in, the work fails as work that throws does: logged, not thrown at its caller.
            f_lock.unlock();
            return f_turn.Run([] { throw; });
        }
        f_lock.unlock();
        f_turn.Log(callcontrol::sdk::Debug, ": work waits for an operation that a listener call holds");
    }

    /// Taken out first: the work may close shares, which takes their work out of the queue.
    static std::optional<Waiting> TakeNext() {
        const std::lock_guard l_lock(s_mutex);
        if (s_waiting.empty()) {
            return std::nullopt;
        }
        std::optional<Waiting> l_next = std::move(s_waiting.front());
        s_waiting.pop_front();
        return l_next;
    }

    /// Guards the rest, which the executor's thread alone uses unless a host has made the process forget that
    /// executor while it still winds down. No work runs under it.
    static inline std::mutex s_mutex;
    static inline std::deque<Waiting> s_waiting;
    static inline std::thread::id s_holder;  ///< The thread of the operation that has the turn; none when it is free.
    static inline unsigned s_nHeldAtDepth = 0;  ///< The drain depth of that operation.
};

Turn::Turn(HostLog f_log, std::string f_strName)
    : m_log(f_log), m_strName(std::move(f_strName)), m_strFailed("[Turn] " + m_strName + ": work failed: ") {}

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

void Turn::Run(const std::function<void()>& f_work) const noexcept {
    try {
        LogFailureOf(m_log, m_strFailed.c_str(), f_work);
    } catch (...) {
        // The line that tells of the failure could not be written; the turn goes on regardless.
    }
}

void Turn::LogDropped() const noexcept {
    Log(callcontrol::sdk::Info, ": work dropped, as its turn has closed");
}

void Turn::Log(int f_nLevel, const char* f_szWhat) const noexcept {
    try {
        m_log.Log(f_nLevel, "[Turn] " + m_strName + f_szWhat);
    } catch (...) {
        // A logger that throws, or no memory for the line, must not take the turn's holder out of its loop.
    }
}

}  // namespace velk::common
