#pragma once

#include <functional>

namespace velk_sdk::internal::bl_controller {

/// Carries work from the busylight controller's helper threads to the thread on which the controller runs.
class IBLControllerTaskExecutor {
public:
    virtual ~IBLControllerTaskExecutor() = default;

    /// Queues the task and returns; it never runs the task or waits for it.
    virtual void Post(std::function<void()> f_task) = 0;
};

}  // namespace velk_sdk::internal::bl_controller
