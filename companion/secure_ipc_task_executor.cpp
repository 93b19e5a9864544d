#include "companion/secure_ipc_task_executor.h"

#include <utility>

#include "common/task_executor.h"

namespace velk_sdk::internal::secure_ipc {

void CSecureIPCTaskExecutor::Post(std::function<void()> f_task) {
    velk::callcontrol::sdk::CTaskExecutor::AddTask(std::move(f_task), false);
}

}  // namespace velk_sdk::internal::secure_ipc
