#pragma once

#include "common/named_lock.h"
#include "companion/secure_ipc_logger.h"

namespace velk_sdk::internal::secure_ipc {

inline constexpr velk::common::NamedLockDescription kSecureIPCLock{
    .staleAfter = std::chrono::milliseconds(2000),
    .constructionText = "Open/create secure IPC shared mem lock",
    .creationText = "[CSecureIPCSharedMemLockUnlock]creat secure IPC shared mem mutex",
    .creationLevel = LogLevel::Error,
    .openFailureText = "[CSecureIPCSharedMemLockUnlock]Faild to open/create secure IPC shared mem mutex",
    .recoveryStartText = "Secure IPC shared mem lock recovery start",
    .recoveryEndText = "Secure IPC shared mem lock recovery end",
    .removalFailureText = "Exception on secure IPC shared mem mutex lock remove: ",
};

/// Guards the mailbox segment across processes.
using CSecureIPCSharedMemLock = velk::common::CDescribedLock<kSecureIPCLock, ISecureIPCLogger>;

}  // namespace velk_sdk::internal::secure_ipc
