#pragma once

#include <deque>
#include <functional>
#include <optional>

namespace velk::common {

/// One softphone's or component's turn on the executor's thread.
///
/// A listener that destroys an instance, or a host that posts to run at once, makes the executor run every queued task
/// inside the listener call. An operation that called the listener is then suspended halfway, and queued work of the
/// same component would see, and change, a state that is not finished. Work that takes the turn while an operation of
/// the same component is under way further up the stack therefore waits until that operation returns, and then runs
/// in the order in which it came. Work that the operation itself calls, with no drain in between, runs at once.
///
/// Used on the executor's thread alone, so it has no lock.
class Turn {
public:
    /// Runs the work now, or after the operation that has the turn, behind what waits already. Once the turn is closed,
    /// the work is dropped. An exception of the work passes to the caller; what still waits then runs before the next
    /// work that takes the turn.
    void Take(std::function<void()> f_work);

    /// Drops what waits and whatever comes later: for the reset of the instance that the component belongs to, which
    /// cannot wait for an operation that it interrupts, and after which nothing of that instance may run.
    void Close();

    bool IsClosed() const { return m_bClosed; }

private:
    std::deque<std::function<void()>> m_waiting;
    std::optional<unsigned> m_heldAtDepth;  ///< The drain depth of the operation that has the turn.
    bool m_bClosed = false;
};

}  // namespace velk::common
