/*
 * Counts the threads that are inside a callback, so that closing can turn new ones away and wait
 * for the rest. Each entry adds the thread's id to a list and each exit removes it, all under one
 * mutex, while the callback itself runs without it.
 */
#include "devicelib/audio/callback_gate.h"

#include <algorithm>
#include <exception>

#include "devicelib/base/deferred_call.h"
#include "devicelib/base/log.h"

namespace norv::ruvo::wasapi {

void CallbackGate::pass(const std::function<void()>& callback) noexcept {
    try {
        if (enter()) {
            // Takes the thread off the list even when the callback throws; otherwise a later close
            // would wait forever.
            const deferred_call leaving([this] { leave(); });
            callback();
        }
    } catch (const std::exception& error) {
        log_error(L"CallbackGate::pass: failed to handle an audio notification: {}", error.what());
    } catch (...) {
        log_error(L"CallbackGate::pass: failed to handle an audio notification");
    }
}

void CallbackGate::close() noexcept {
    std::unique_lock lock(mutex_);
    closed_ = true;
    // The closing thread's own entries do not count, or a callback that closes its gate would wait
    // for itself. If A closes while the list holds A, A and B, the wait ends when B leaves.
    left_.wait(lock, [this] {
        return std::all_of(inside_.begin(), inside_.end(), [](auto id) { return id == std::this_thread::get_id(); });
    });
}

bool CallbackGate::enter() {
    const std::lock_guard lock(mutex_);
    if (!closed_) {
        inside_.push_back(std::this_thread::get_id());
    }
    return !closed_;
}

void CallbackGate::leave() noexcept {
    const std::lock_guard lock(mutex_);
    // Removes one entry only, as a thread that is nested in two callbacks is listed twice.
    inside_.erase(std::find(inside_.begin(), inside_.end(), std::this_thread::get_id()));
    // Under the lock, because whoever closes the gate may destroy it next.
    left_.notify_all();
}

}  // namespace norv::ruvo::wasapi
