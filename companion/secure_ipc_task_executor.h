#pragma once

#include <functional>

namespace velk_sdk::internal::secure_ipc {

/// The link's way onto the thread on which its client and handlers run.
class ISecureIPCTaskExecutor {
public:
    virtual ~ISecureIPCTaskExecutor() = default;

    /// The task runs later, after every task posted before it.
    virtual void Post(std::function<void()> f_task) = 0;
};

/// Posts to the process-wide task executor.
class CSecureIPCTaskExecutor final : public ISecureIPCTaskExecutor {
public:
    void Post(std::function<void()> f_task) override;
};

}  // namespace velk_sdk::internal::secure_ipc
