#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "common/host_log.h"
#include "common/lock_recovery.h"
#include "common/lock_word.h"
#include "common/periodic_worker.h"
#include "common/shared_segment.h"
#include "headset/headset_timing.h"

namespace wendle {

/// The right to drive one headset, which at most one process of the machine has. For one thread at a time.
class IGlobalIPCLock {
public:
    virtual ~IGlobalIPCLock() = default;

    /// True when the lock is held. Otherwise it is acquired in the background, which a callback reports.
    virtual bool RequestLock() = 0;

    /// Gives the lock back, or gives up waiting for it.
    virtual void ReleaseLock() = 0;

    virtual bool IsLockAcquired() const = 0;
    virtual bool IsLockedByOther() const = 0;
};

/// A named lock word and, beside it, a block in which the holder keeps a heartbeat. From RequestLock to ReleaseLock a
/// thread tries the word or beats once in each cycle, and replaces the word of a holder that has fallen silent.
class CGlobalIPCLock final : public IGlobalIPCLock {
public:
    /// A holder whose last beat is older than this counts as dead.
    static constexpr std::chrono::milliseconds kHeartbeatLimit{2000};

    /// `f_fnOnAcquired` is posted to the executor once for each acquisition. `f_fnOnLost` is posted when a process that
    /// took this one's heartbeat for dead has taken the lock; the thread then waits for it again. By the time either
    /// runs the lock may have changed hands once more, or been destroyed.
    CGlobalIPCLock(const std::string& f_strDeviceInstanceId, velk::callcontrol::sdk::ILogger* f_pLogger,
                   std::function<void()> f_fnOnAcquired, HeadsetTiming f_timing = {},
                   std::function<void()> f_fnOnLost = {});
    ~CGlobalIPCLock() override;

    bool RequestLock() override;
    void ReleaseLock() override;
    bool IsLockAcquired() const override;
    bool IsLockedByOther() const override;

private:
    void OpenNamedMutex();
    std::optional<velk::common::CLockWord> CreateNamedMutex() const;
    void SetNamedMutex(std::optional<velk::common::CLockWord> f_word);
    void OpenSharedMemory();
    void CreateSharedMemory();
    void TerminateGlobalLockThread();

    // On the lock thread.
    void GlobalLockThread();  ///< One cycle.
    bool TryAcquireLock();
    void NotifyLockAcquired() const;
    void ReintializeNamedMutex();
    void KeepLock();
    void Beat();
    velk::common::LockFields Heartbeat() const;

    const std::string m_strMutexName;
    const std::string m_strBlockName;
    const velk::common::HostLog m_log;
    const std::function<void()> m_fnOnAcquired;
    const std::function<void()> m_fnOnLost;
    const HeadsetTiming m_timing;

    // The lock thread's own while it runs.
    std::optional<velk::common::CSharedSegment> m_block;
    velk::common::CLockRecovery m_recovery{kHeartbeatLimit};
    std::int64_t m_nLastBeat = 0;

    mutable std::mutex m_stateMutex;  ///< Guards the mapping, and makes the word and the held flag change as one.
    std::optional<velk::common::CLockWord> m_word;
    std::atomic<bool> m_bHeld = false;

    std::optional<velk::common::CPeriodicWorker> m_thread;
};

}  // namespace wendle
