#include "devicelib/model/device_thread.h"

#include <algorithm>
#include <utility>

#include "devicelib/base/exception.h"
#include "devicelib/base/log.h"
#include "devicelib/model/cdevice.h"

namespace norv::ruvo {
namespace {

using std::chrono::milliseconds;

void log_end_of_enumeration(const std::wstring& product, const ruvo_exception& error) {
    const std::wstring& message = error.get_message();
    switch (error.get_code()) {
    case result_e::DeviceRemoved:
        return log_information(
            L"nested_thread_function: device [{}] removed, stop nested enumeration and remove nested device: {}",
            product, message);
    case result_e::DeviceIsInaccessible:
        return log_information(L"nested_thread_function: device [{}] is inaccessible, stop nested enumeration: {}",
                               product, message);
    case result_e::DeviceIsInRecovery:
        return log_information(L"nested_thread_function: device [{}] is in recovery, stop nested enumeration: {}",
                               product, message);
    case result_e::DeviceIsInChargingOnly:
        return log_information(
            L"nested_thread_function: device [{}] is in charging only mode, stop nested enumeration: {}", product,
            message);
    default:
        return log_critical(
            L"nested_thread_function: nested enumeration terminated for device [{}] due to "
            L"unhandled RUVO exception: error {}, message: {}",
            product, error.get_code(), message);
    }
}

}  // namespace

DeviceThreadWithNestedEnumerator::DeviceThreadWithNestedEnumerator(ActionQueue& queue)
    : queue_(queue), thread_(L"nested", queue.get_sync_token()) {}

DeviceThreadWithNestedEnumerator::~DeviceThreadWithNestedEnumerator() {
    terminate();
}

bool DeviceThreadWithNestedEnumerator::is_current() const {
    const lock_t lock(state_mutex_);
    return thread_id_ == std::this_thread::get_id();
}

void DeviceThreadWithNestedEnumerator::start(std::shared_ptr<CDevice> device) {
    log_trace(L"DeviceThreadWithNestedEnumerator::start entered");
    const lock_t operation(operation_mutex_);
    lock_t lock(state_mutex_);
    device_ = device;
    if (!is_idle()) {
        log_critical(L"DeviceThreadWithNestedEnumerator::start: Unexpected state when starting enumeration [{}]",
                     state_);
    }
    if (!is_idle() ||
        !thread_.start([this, device] { nested_thread_function(device); }, L"ne_" + device->get_log_name())) {
        log_critical(L"DeviceThreadWithNestedEnumerator::start: Device thread is already running [{}]", state_);
        return;
    }
    wait_for_state(lock, state_e::Running, false);
    log_debug(L"DeviceThreadWithNestedEnumerator::start: Enumeration thread started");
}

void DeviceThreadWithNestedEnumerator::restart() {
    lock_t lock(state_mutex_);
    std::shared_ptr<CDevice> device = device_.lock();
    lock.unlock();
    if (!device) {
        log_critical(
            L"DeviceThreadWithNestedEnumerator::restart: Cannot restart nested enumeration, device object is gone");
        return;
    }
    start(std::move(device));
}

void DeviceThreadWithNestedEnumerator::pause() {
    log_trace(L"DeviceThreadWithNestedEnumerator::pause entered");
    const lock_t operation(operation_mutex_);
    lock_t lock(state_mutex_);
    if (state_ == state_e::Running) {
        state_ = state_e::Pausing;
        // Wakes the thread, which would otherwise sit out its cycle and keep a `terminate` waiting behind this call.
        queue_.post([] {});
        wait_for_state(lock, state_e::Paused, true);
        log_debug(L"DeviceThreadWithNestedEnumerator::pause: Enumeration paused");
    } else if (state_ == state_e::Paused) {
        log_debug(L"DeviceThreadWithNestedEnumerator::pause: Enumeration already paused");
    } else if (is_idle()) {
        log_debug(L"DeviceThreadWithNestedEnumerator::pause: Enumeration thread not running");
    } else {
        log_critical(L"DeviceThreadWithNestedEnumerator::pause: Unexpected state when pausing enumeration [{}]",
                     state_);
    }
}

void DeviceThreadWithNestedEnumerator::resume() {
    log_trace(L"DeviceThreadWithNestedEnumerator::resume entered");
    const lock_t operation(operation_mutex_);
    lock_t lock(state_mutex_);
    if (state_ != state_e::Paused) {
        log_critical(L"DeviceThreadWithNestedEnumerator::resume: Unexpected state when resuming enumeration [{}]",
                     state_);
        return;
    }
    state_ = state_e::Running;
    wait_for_state(lock, state_e::Running, false);
    log_debug(L"DeviceThreadWithNestedEnumerator::resume: Enumeration resumed");
}

void DeviceThreadWithNestedEnumerator::terminate() {
    log_trace(L"DeviceThreadWithNestedEnumerator::terminate entered");
    if (is_current()) {
        thread_.stop();  // Leaves the joining to `TaskThread::join_detached_threads`.
        return;
    }

    const lock_t operation(operation_mutex_);
    lock_t lock(state_mutex_);
    const bool started = state_ != state_e::NotStarted;
    if (!started) {
        log_trace(L"DeviceThreadWithNestedEnumerator::terminate: Enumeration thread not started, simply returning");
    } else if (state_ == state_e::Terminated) {
        log_trace(
            L"DeviceThreadWithNestedEnumerator::terminate: Enumeration thread already in terminated state, "
            L"ensuring that the thread has stopped");
    } else {
        log_trace(
            L"DeviceThreadWithNestedEnumerator::terminate: Requesting enumeration thread to stop and waiting for "
            L"it to reach terminated state");
        thread_.request_stop();
        wait_for_state(lock, state_e::Terminated, false);
    }
    lock.unlock();

    if (started) {
        thread_.stop();
        log_debug(L"DeviceThreadWithNestedEnumerator::terminate: Enumeration thread terminated");
    }
    queue_.clear();
}

void DeviceThreadWithNestedEnumerator::nested_thread_function(std::shared_ptr<CDevice> device) {
    lock_t lock(state_mutex_);
    thread_id_ = std::this_thread::get_id();
    set_state(state_e::Running);
    lock.unlock();

    run_body(*device);
    const std::wstring product = device->get_product_name();

    lock.lock();
    if (desired_state_ && desired_state_ != state_e::Terminated) {
        log_error(
            L"nested_thread_function: Thread terminating for device [{}] but somebody is waiting for another state "
            L"({}), cancelling wait",
            product, *desired_state_);
        desired_state_.reset();
        desire_changed_.notify_all();
    }
    thread_id_ = {};
    set_state(state_e::Terminated);
}

void DeviceThreadWithNestedEnumerator::run_body(CDevice& device) {
    const auto log_failure = [&device](const char* text) {
        log_critical(
            L"nested_thread_function: nested enumeration terminated for device [{}] due to unhandled C++ "
            L"exception: {}",
            device.get_product_name(), text);
    };
    try {
        while (run_next_task(milliseconds::zero())) {
        }
        device.finish_pending_actions();
    } catch (const ruvo_exception& error) {
        log_end_of_enumeration(device.get_product_name(), error);
    } catch (const std::exception& error) {
        log_failure(error.what());
    } catch (...) {
        // Whoever terminates this thread waits for its state, so nothing may bypass the end of the body.
        log_failure("unknown");
    }
}

bool DeviceThreadWithNestedEnumerator::run_next_task(milliseconds timeout) {
    const Action task = queue_.get_next_action(timeout);
    if (!task) {
        return false;
    }
    try {
        task();
    } catch (const std::exception& error) {
        log_critical(L"get_next_action: Task failed due to unhandled C++ exception: {}", error.what());
    }
    return true;
}

NestedEnumeratorInterface::action_e DeviceThreadWithNestedEnumerator::get_next_action(const milliseconds& timeout) {
    lock_t lock(state_mutex_);
    if (delay_ && state_ == desired_state_) {
        delay_ = false;
        set_state(state_);
    }
    run_cycle(lock, timeout);
    return decide_action();
}

void DeviceThreadWithNestedEnumerator::run_cycle(lock_t& lock, milliseconds timeout) {
    const auto deadline = SyncToken::deadline_after(timeout);
    bool timed_out = false;
    while (!desired_state_ && !timed_out && !thread_.stop_requested()) {
        if (state_ != state_e::Running) {
            desire_changed_.wait_until(lock, deadline, [this] { return desired_state_.has_value(); });
            return;
        }
        const auto remaining = std::chrono::duration_cast<milliseconds>(deadline - SyncToken::clock::now());
        lock.unlock();
        timed_out = !run_next_task(std::max(remaining, milliseconds::zero()));
        lock.lock();
    }
}

NestedEnumeratorInterface::action_e DeviceThreadWithNestedEnumerator::decide_action() {
    if (state_ == state_e::Terminating) {
        log_warning(
            L" DeviceThreadWithNestedEnumerator::get_next_action: Device thread thread still running, returning "
            L"another Terminate action");
        return action_e::Terminate;
    }
    if (is_idle()) {
        log_critical(L"DeviceThreadWithNestedEnumerator::get_next_action: invalid state: {}", state_);
        return action_e::Terminate;
    }

    const auto go_to = [this](state_e next, action_e action) {
        log_trace(
            L"DeviceThreadWithNestedEnumerator::get_next_action: Performing state transition from {} to {}, "
            L"action is {}",
            state_, next, action);
        set_state(next);
        return action;
    };
    if (thread_.stop_requested()) {
        return go_to(state_e::Terminating, action_e::Terminate);
    }
    if (state_ == state_e::Pausing) {
        return go_to(state_e::Paused, action_e::Pause);
    }

    const action_e action = state_ == state_e::Running ? action_e::Run : action_e::Wait;
    if (state_ == desired_state_) {
        log_trace(L"DeviceThreadWithNestedEnumerator::get_next_action: Current state {} is desired state, action is {}",
                  state_, action);
        set_state(state_);
    }
    return action;
}

void DeviceThreadWithNestedEnumerator::set_state(state_e state) {
    if (state == desired_state_ && delay_) {
        log_trace(
            L"DeviceThreadWithNestedEnumerator::set_state: Reached desired state {} (from state {}), delaying promise",
            state, state_);
    } else if (state == desired_state_) {
        log_trace(
            L"DeviceThreadWithNestedEnumerator::set_state: Reached desired state {} (from state {}), promise kept",
            state, state_);
        desired_state_.reset();
        desire_changed_.notify_all();
    }
    state_ = state;
}

void DeviceThreadWithNestedEnumerator::wait_for_state(lock_t& lock, state_e desired, bool delay) {
    desired_state_ = desired;
    delay_ = delay;
    desire_changed_.notify_all();
    log_trace(L"DeviceThreadWithNestedEnumerator::wait_for_state: waiting for nested enumeration state {}", desired);
    desire_changed_.wait(lock, [this] { return !desired_state_; });
}

}  // namespace norv::ruvo
