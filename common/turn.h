#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "common/host_log.h"

namespace velk::common {

/// A component's share of the engine's one turn on the executor's thread.
///
/// A listener that destroys an instance, or a host that posts to run at once, makes the executor run every queued task
/// inside the listener call. The operation that made the call is then suspended halfway, and queued work would see,
/// and change, a state that is not finished: its own component's, or the tables that all softphones share. So all of
/// the engine's work that takes a turn shares one: work that takes it while an operation is under way further up the
/// stack waits until that operation returns, and then runs in the order in which it came, as it would have run had
/// nobody drained the queue. Work that the operation calls itself, with no drain in between, runs at once.
///
/// Each component has its own share, so that its work can be dropped without the others': closing a share drops what
/// it has waiting, and whatever it brings later. Work that fails is logged, and what waits behind it still runs.
///
/// Used on the executor's thread; work taken on another thread while the executor's has the turn runs at once, since
/// no drain orders the two.
class Turn final : public std::enable_shared_from_this<Turn> {
public:
    /// What becomes of work that still waits when its share is closed.
    enum class IfClosed {
        Drop,        ///< It is dropped, with a log line.
        RunAtClose,  ///< It runs at once, inside whatever the close interrupts: for work that the close must not lose.
    };

    /// The log tells of work that fails or is dropped, under the given name. Owned by a shared pointer, which work that
    /// waits holds.
    Turn(HostLog f_log, std::string f_strName);

    /// Runs the work now, or after the operation that has the turn, behind what waits already. Never throws, also not
    /// when the work throws and the log then fails too: the turn is given back, and what waits behind still runs.
    void Take(std::function<void()> f_work, IfClosed f_eIfClosed = IfClosed::Drop);

    /// Drops what waits, or runs it, as each piece of work asked, and drops whatever comes later. On the executor's
    /// thread, where the work that it runs belongs. Called again while work that an earlier call runs is suspended in a
    /// listener call, it takes up what that call has not reached yet: when it returns, nothing of the share waits.
    void Close();

    bool IsClosed() const { return m_bClosed; }

private:
    /// Runs the work, and logs what escapes it. A log that fails goes untold, so that nothing escapes.
    void Run(const std::function<void()>& f_work) const noexcept;
    void LogDropped() const noexcept;
    void Log(int f_nLevel, const char* f_szWhat) const noexcept;

    const HostLog m_log;
    const std::string m_strName;
    const std::string m_strFailed;  ///< Made beforehand, so that work is never kept from running by its log's text.
    std::atomic<bool> m_bClosed = false;

    friend class TurnOrder;
};

}  // namespace velk::common
