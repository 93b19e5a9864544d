/*
 * Describes the lock that guards the busylight table to the common named lock: its name, the age
 * at which it counts as stale and the texts to log.
 */
#pragma once

#include "busylight/logger.h"
#include "common/named_lock.h"

namespace velk_sdk::busylight::internal {

// Processes exclude each other only if all use this same name.
inline constexpr char kTableLockName[] = "TamsolBLSharedMemMutex";

inline constexpr velk::common::NamedLockDescription kTableLock{
    .staleAfter = std::chrono::milliseconds(10000),
    .constructionText = "Open/create busylight shared mem lock",
    .creationText = "Create busylight shared mem mutex",
    .creationLevel = LogLevel::Info,
    .openFailureText = "Failed to open/create busylight shared mem mutex",
    .recoveryStartText = "busylight shared mem lock recovery start",
    .recoveryEndText = "busylight shared mem lock recovery end",
    .removalFailureText = "Exception on busylight shared mem mutex lock remove: ",
};

using CBLSharedMemLock = velk::common::CDescribedLock<kTableLock, IBusyLightLogger>;

}  // namespace velk_sdk::busylight::internal
