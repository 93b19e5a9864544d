/*
 * Keeps immediate actions in a deque and timed ones in a set ordered by deadline, both under the
 * lock of one token. Posting stores an action and wakes the waiters, and get_next_action loops
 * until it has an action, time runs out or a stop is requested. A handle shares an atomic flag
 * with its entry, so cancelling takes no lock and leaves the entry in the set to be removed later.
 */
#include "devicelib/base/action_queue.h"

#include <algorithm>

// What an action has captured may use the queue when it is destroyed. Wherever actions are dropped, they are therefore
// moved to a local that is declared before the lock and so outlives it.

namespace norv::ruvo {

using std::chrono::milliseconds;

bool ActionHandle::cancel() noexcept {
    const auto flag = flag_.lock();
    // The exchange lets one side win: take_due_action sets the same flag when it takes an action
    // without a period, and a cancel that comes later returns false.
    return flag && !flag->exchange(true);
}

bool ActionHandle::is_pending() const noexcept {
    const auto flag = flag_.lock();
    return flag && !flag->load();
}

void ActionQueue::post(Action action) {
    const auto lock = token_->lock();
    immediate_.push_back(std::move(action));
    // The one waiter that notify_one picks could be a joiner instead of the worker.
    token_->notify_all();
}

ActionHandle ActionQueue::post_delayed(Action action, milliseconds delay) {
    return post_timed(std::move(action), delay, std::nullopt);
}

ActionHandle ActionQueue::post_periodic(Action action, milliseconds period) {
    return post_timed(std::move(action), milliseconds(0), period);
}

ActionHandle ActionQueue::post_periodic(Action action, milliseconds delay, milliseconds period) {
    return post_timed(std::move(action), delay, period);
}

ActionHandle ActionQueue::post_timed(Action action, milliseconds delay, std::optional<milliseconds> period) {
    const auto flag = std::make_shared<std::atomic<bool>>(false);
    const auto lock = token_->lock();
    timed_.insert({std::move(action), SyncToken::deadline_after(delay), period, flag});
    token_->notify_all();
    return ActionHandle(flag);
}

Action ActionQueue::get_next_action(std::optional<milliseconds> timeout) {
    const auto give_up = SyncToken::deadline_after(timeout.value_or(milliseconds::max()));
    for (;;) {
        TimedEntries cancelled;
        auto lock = token_->lock();
        // A stop goes before waiting actions, which stay stored until clear.
        if (token_->stop_requested()) {
            return {};
        }
        if (!immediate_.empty()) {
            Action action = std::move(immediate_.front());
            immediate_.pop_front();
            return action;
        }
        if (Action action = take_due_action(cancelled)) {
            return action;
        }
        // Tested only after both stores, so a timeout of zero still yields an action that is
        // ready.
        if (SyncToken::clock::now() >= give_up) {
            return {};
        }
        // Cancelled entries are let go of first, rather than kept for the length of the wait.
        if (cancelled.empty()) {
            // Sleeps no longer than to the first deadline: with 100 ms left and an entry due in 30
            // ms, it waits 30 ms. Whatever ends the wait, the loop checks everything again.
            token_->wait(lock, timed_.empty() ? give_up : std::min(give_up, timed_.begin()->deadline));
        }
    }
}

Action ActionQueue::take_due_action(TimedEntries& cancelled) {
    while (!timed_.empty()) {
        const TimedEntry& first = *timed_.begin();
        // A cancelled entry at the front is removed even before its deadline, so it cannot shorten
        // the wait.
        if (!first.flag->load() && first.deadline > SyncToken::clock::now()) {
            break;
        }
        // The deadline is the sort key, so the entry must leave the set before it is changed.
        auto node = timed_.extract(timed_.begin());
        TimedEntry& entry = node.value();
        if (entry.period ? entry.flag->load() : entry.flag->exchange(true)) {
            cancelled.insert(std::move(node));
        } else if (entry.period) {
            // Counted from now, so missed periods are not made up: with a period of 100 ms, an
            // entry due at 0 but taken at 250 is next due at 350.
            entry.deadline = SyncToken::deadline_after(*entry.period);
            return timed_.insert(std::move(node))->action;
        } else {
            return std::move(entry.action);
        }
    }
    return {};
}

void ActionQueue::clear() {
    std::deque<Action> dropped_actions;
    TimedEntries dropped_entries;
    const auto lock = token_->lock();
    dropped_actions.swap(immediate_);
    dropped_entries.swap(timed_);
    token_->reset_stop();
}

bool ActionQueue::remove_delayed_if(const std::function<bool(const TimedEntry&)>& predicate) {
    TimedEntries dropped;
    const auto lock = token_->lock();
    for (auto next = timed_.begin(); next != timed_.end();) {
        // The iterator moves on before the entry is extracted, since it could not be advanced
        // through the set afterwards.
        if (const auto entry = next++; predicate(*entry)) {
            dropped.insert(timed_.extract(entry));
        }
    }
    return !dropped.empty();
}

}  // namespace norv::ruvo
