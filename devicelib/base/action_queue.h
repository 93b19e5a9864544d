#pragma once

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "devicelib/base/sync_token.h"

namespace norv::ruvo {

using Action = std::function<void()>;

/// Refers to a timed action without keeping it alive. A default handle refers to none.
class ActionHandle {
public:
    ActionHandle() = default;
    explicit ActionHandle(std::weak_ptr<std::atomic<bool>> flag) noexcept : flag_(std::move(flag)) {}

    /// True when the action was pending; the queue will then not hand it out (again).
    bool cancel() noexcept;

    bool is_pending() const noexcept;

private:
    std::weak_ptr<std::atomic<bool>> flag_;
};

struct TimedEntry {
    Action action;
    SyncToken::clock::time_point deadline;
    std::optional<std::chrono::milliseconds> period;
    std::shared_ptr<std::atomic<bool>> flag;  ///< Set once the entry is cancelled or, without a period, taken.

    bool operator<(const TimedEntry& other) const noexcept { return deadline < other.deadline; }
};

/// Work that any thread posts and one worker takes and runs:
///
///     while (!thread.stop_requested()) {
///         if (const Action action = queue.get_next_action()) {
///             action();
///         }
///     }
///
/// The owner gives the worker's `TaskThread` this queue's token and destroys the thread first. No action is run or
/// destroyed under the queue's lock, so both may use the queue.
class ActionQueue {
public:
    ActionQueue() = default;
    ActionQueue(const ActionQueue&) = delete;
    ActionQueue& operator=(const ActionQueue&) = delete;

    std::shared_ptr<SyncToken> get_sync_token() const noexcept { return token_; }

    void post(Action action);
    ActionHandle post_delayed(Action action, std::chrono::milliseconds delay);

    /// Due at once (or after `delay`), and then one `period` after each time it is taken.
    ActionHandle post_periodic(Action action, std::chrono::milliseconds period);
    ActionHandle post_periodic(Action action, std::chrono::milliseconds delay, std::chrono::milliseconds period);

    /// Waits for the next action: immediate ones in posting order, then timed ones that are due, earliest first. The
    /// result is empty when the timeout passes or a stop is requested. A timeout of zero never waits.
    Action get_next_action(std::optional<std::chrono::milliseconds> timeout = std::nullopt);

    /// Drops every action and withdraws a stop request: call it after the worker has been joined, not before.
    void clear();

    /// Drops the timed entries that `predicate` picks and tells whether there were any. It runs under the queue's lock.
    bool remove_delayed_if(const std::function<bool(const TimedEntry&)>& predicate);

private:
    using TimedEntries = std::multiset<TimedEntry>;

    ActionHandle post_timed(Action action, std::chrono::milliseconds delay,
                            std::optional<std::chrono::milliseconds> period);
    Action take_due_action(TimedEntries& cancelled);

    std::deque<Action> immediate_;
    TimedEntries timed_;
    const std::shared_ptr<SyncToken> token_ = std::make_shared<SyncToken>();
};

}  // namespace norv::ruvo
