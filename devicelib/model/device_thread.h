#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "devicelib/base/action_queue.h"
#include "devicelib/base/task_thread.h"

namespace norv::ruvo {

class CDevice;

/// Starts and ends a device's own thread.
class DeviceThreadInterface {
public:
    virtual ~DeviceThreadInterface() = default;

    /// Returns once the thread runs. The thread keeps the device alive until it is terminated.
    virtual void start(std::shared_ptr<CDevice> device) = 0;
    /// Waits for the running task, joins the thread and drops the tasks that are left. On the thread itself it only
    /// asks the thread to end.
    virtual void terminate() = 0;
    virtual void stop() = 0;
};

/// The same thread as seen by a device that looks for devices nested in it. `pause` and `resume` wait for the thread,
/// so they are not for the thread itself to call.
class NestedEnumeratorInterface {
public:
    enum class action_e { Terminate = 0, Run = 1, Wait = 2, Pause = 3 };

    virtual ~NestedEnumeratorInterface() = default;

    /// The thread's body: the tasks that are queued, then the device's `finish_pending_actions`.
    virtual void nested_thread_function(std::shared_ptr<CDevice> device) = 0;
    /// Returns once the device has been given `Pause` and has asked for its next action.
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void restart() = 0;
    virtual void terminate() = 0;
    /// One cycle: runs tasks, or sleeps while paused, for up to `timeout`, and tells the device what to do next.
    virtual action_e get_next_action(const std::chrono::milliseconds& timeout) = 0;
};

class DeviceThreadWithNestedEnumerator final : public DeviceThreadInterface, public NestedEnumeratorInterface {
public:
    enum class state_e { NotStarted = 0, Running = 1, Paused = 2, Pausing = 3, Terminating = 4, Terminated = 5 };

    explicit DeviceThreadWithNestedEnumerator(ActionQueue& queue);
    ~DeviceThreadWithNestedEnumerator() override;

    void start(std::shared_ptr<CDevice> device) override;
    void terminate() override;
    void stop() override { terminate(); }

    void nested_thread_function(std::shared_ptr<CDevice> device) override;
    void pause() override;
    void resume() override;
    void restart() override;
    action_e get_next_action(const std::chrono::milliseconds& timeout) override;

    /// Whether the caller runs on this thread.
    bool is_current() const;

private:
    using lock_t = std::unique_lock<std::mutex>;

    void run_body(CDevice& device);
    /// False when no task was due within the timeout.
    bool run_next_task(std::chrono::milliseconds timeout);

    // These need the state mutex.
    bool is_idle() const { return state_ == state_e::NotStarted || state_ == state_e::Terminated; }
    void run_cycle(lock_t& lock, std::chrono::milliseconds timeout);
    action_e decide_action();
    void set_state(state_e state);
    void wait_for_state(lock_t& lock, state_e desired, bool delay);

    ActionQueue& queue_;
    std::mutex operation_mutex_;  ///< Held for a whole control operation, so that at most one caller waits.

    mutable std::mutex state_mutex_;
    std::condition_variable desire_changed_;
    state_e state_ = state_e::NotStarted;
    std::optional<state_e> desired_state_;  ///< Set while a caller waits; the thread releases it by clearing this.
    bool delay_ = false;                    ///< Release that caller only at the start of the next cycle.
    std::weak_ptr<CDevice> device_;
    std::thread::id thread_id_;

    TaskThread thread_;
};

}  // namespace norv::ruvo
