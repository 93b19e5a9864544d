#include "headset/global_ipc_lock.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <system_error>
#include <utility>

#include "common/task_executor.h"
#include "headset/log_text.h"

namespace wendle {
namespace {

using velk::common::CLockWord;
using velk::common::CSharedMemoryError;
using velk::common::CSharedSegment;
using velk::common::SharedAccess;

struct HeartbeatBlock {
    std::uint64_t heartbeat;    ///< Monotonic milliseconds of the holder's last beat.
    std::uint8_t recoveryFlag;  ///< 1 while one process replaces the lock word's object.
    std::uint8_t reserved[7];
};
static_assert(sizeof(HeartbeatBlock) == 16);
static_assert(offsetof(HeartbeatBlock, heartbeat) == 0);
static_assert(offsetof(HeartbeatBlock, recoveryFlag) == 8);

bool IsForbiddenInFileName(char f_cCharacter) {
    return static_cast<unsigned char>(f_cCharacter) < ' ' ||
           std::string_view(R"(\/:*?"<>|)").find(f_cCharacter) != std::string_view::npos;
}

/// Named objects are files, and the id holds whatever the device gives as its product name and serial number.
std::string ObjectName(std::string f_strDeviceInstanceId, std::string_view f_strSuffix) {
    std::replace_if(f_strDeviceInstanceId.begin(), f_strDeviceInstanceId.end(), IsForbiddenInFileName, '_');
    return Concat("VELK_", f_strDeviceInstanceId, f_strSuffix);
}

}  // namespace

CGlobalIPCLock::CGlobalIPCLock(const std::string& f_strDeviceInstanceId, velk::callcontrol::sdk::ILogger* f_pLogger,
                               std::function<void()> f_fnOnAcquired, HeadsetTiming f_timing,
                               std::function<void()> f_fnOnLost)
    : m_strMutexName(ObjectName(f_strDeviceInstanceId, "_Mtx")),
      m_strBlockName(ObjectName(f_strDeviceInstanceId, "_Mem")),
      m_log(f_pLogger),
      m_fnOnAcquired(std::move(f_fnOnAcquired)),
      m_fnOnLost(std::move(f_fnOnLost)),
      m_timing(std::move(f_timing)) {
    m_log.Info("Open/create named mutex for global IPC" + m_strMutexName);
    OpenNamedMutex();
    OpenSharedMemory();
}

CGlobalIPCLock::~CGlobalIPCLock() {
    m_log.Debug("Global IPC lock destructor:" + m_strBlockName);
    ReleaseLock();
}

bool CGlobalIPCLock::RequestLock() {
    if (m_bHeld) {
        return true;
    }
    if (m_thread) {
        return false;
    }
    m_log.Info("Create thread to update heartbeat/acquire lock");
    try {
        m_thread.emplace(
            m_timing.lockCycle,
            velk::common::CPeriodicWorker::Texts{
                .started = "[GlobalLockThread]thread start:" + m_strMutexName,
                .stopping = "thread exit notification from main thread:" + m_strMutexName,
                .ended = "[GlobalLockThread]thread end:" + m_strMutexName,
                .cycleFailed = "Exception in GlobalLockThread thread : ",
            },
            [this](int f_nLevel, const std::string& f_strText) { m_log.Log(f_nLevel, f_strText); },
            [this] { GlobalLockThread(); });
    } catch (const std::system_error& l_error) {
        m_log.Error(Concat("Exception : ", l_error.what()));
    }
    return false;
}

void CGlobalIPCLock::ReleaseLock() {
    m_log.Debug(Concat("ReleaseLock start:", m_strMutexName));
    // The thread may take the word at any moment before it ends, so only then is it known whether the lock is held.
    TerminateGlobalLockThread();
    if (!m_bHeld.exchange(false)) {
        m_log.Info("No lock acquired to release. Exit from thread");
    } else if (m_word) {
        m_log.Info(Concat("Unlock named mutex: ", m_strMutexName));
        m_word->GiveBack();
    } else {
        m_log.Info("Invalid named mutex: " + m_strMutexName);
    }
    m_log.Debug(Concat("ReleaseLock End:", m_strMutexName));
}

bool CGlobalIPCLock::IsLockAcquired() const {
    const bool l_bHeld = m_bHeld;
    m_log.Info(Concat("Return lock status:", m_strMutexName, ":", OneOrZero(l_bHeld)));
    return l_bHeld;
}

bool CGlobalIPCLock::IsLockedByOther() const {
    // Only look: taking the word for an instant could make a waiting process believe in a dead holder.
    const std::lock_guard l_lock(m_stateMutex);
    return m_word && m_word->IsTaken() && !m_bHeld;
}

void CGlobalIPCLock::OpenNamedMutex() {
    try {
        auto l_word = CLockWord::Open(m_strMutexName);
        SetNamedMutex(l_word ? std::move(l_word) : CreateNamedMutex());
    } catch (const CSharedMemoryError&) {
        SetNamedMutex(std::nullopt);
    }
}

std::optional<CLockWord> CGlobalIPCLock::CreateNamedMutex() const {
    try {
        return CLockWord::Create(m_strMutexName, SharedAccess::Default);
    } catch (const CSharedMemoryError& l_error) {
        m_log.Debug(Concat("Failed to create named mutex", l_error.what()));
        if (l_error.GetReason() == CSharedMemoryError::Reason::AccessDenied) {
            bool l_bRemoved = false;
            try {
                l_bRemoved = CSharedSegment::Remove(m_strMutexName);
            } catch (const CSharedMemoryError& l_removalError) {
                m_log.Debug(Concat("Failed to remove named mutex", l_removalError.what()));
            }
            m_log.Debug(Concat("Removed mutex status ", OneOrZero(l_bRemoved)));
        }
        return std::nullopt;
    }
}

void CGlobalIPCLock::SetNamedMutex(std::optional<CLockWord> f_word) {
    const std::lock_guard l_lock(m_stateMutex);
    m_word.swap(f_word);
}

void CGlobalIPCLock::OpenSharedMemory() {
    m_log.Debug("Open shared memory for global IPC" + m_strBlockName);
    try {
        m_block = CSharedSegment::Open(m_strBlockName, sizeof(HeartbeatBlock));
    } catch (const CSharedMemoryError&) {
        return;  // Each cycle of the thread reports the missing block and tries again.
    }
    if (m_block) {
        m_log.Info("Map Shared:Opened shared memory");
    } else {
        CreateSharedMemory();
    }
}

void CGlobalIPCLock::CreateSharedMemory() {
    m_log.Debug("Create shared memory for global IPC" + m_strBlockName);
    try {
        m_block = CSharedSegment::Create(m_strBlockName, sizeof(HeartbeatBlock), SharedAccess::Default);
        m_log.Info("Map Shared:Created shared memory");
    } catch (const CSharedMemoryError& l_error) {
        m_log.Error(Concat("Failed to created shared memory", l_error.what()));
    }
}

void CGlobalIPCLock::TerminateGlobalLockThread() {
    if (m_thread) {
        m_log.Info(Concat("TerminateGlobalLockThread start:", m_strMutexName));
        m_thread.reset();
        m_log.Info(Concat("TerminateGlobalLockThread End:", m_strMutexName));
    }
}

void CGlobalIPCLock::GlobalLockThread() {
    if (!m_block) {
        OpenSharedMemory();
    }
    if (!m_block) {
        // A holder without a heartbeat would look dead to every peer.
        m_log.Error("Map Shared: Shared memory is null. Will not be mapping it");
    } else if (m_bHeld) {
        KeepLock();
    } else if (!TryAcquireLock() && m_recovery.IsStale(Heartbeat(), m_timing.clock())) {
        m_log.Info("Lock acquired process is not alive start recover");
        ReintializeNamedMutex();
    }
}

bool CGlobalIPCLock::TryAcquireLock() {
    // A recovering peer may have replaced the object since the last attempt.
    OpenNamedMutex();
    if (!m_word) {
        m_log.Error("Mutex is not available. Failed to get lock");
        return false;
    }
    {
        const std::lock_guard l_lock(m_stateMutex);
        if (!m_word->TryTake()) {
            return false;
        }
        // At once: until then a peer sees a taken word with the previous holder's heartbeat, and would recover it.
        Beat();
        m_bHeld = true;
    }
    m_log.Info("Lock acquired notify");
    NotifyLockAcquired();
    m_log.Info("Lock acquired update heartbeat");
    return true;
}

void CGlobalIPCLock::NotifyLockAcquired() const {
    m_log.Debug("[NotifyLockAcquired]Added global callack to taskExecutor");
    velk::callcontrol::sdk::CTaskExecutor::AddTask(m_fnOnAcquired, false);
}

void CGlobalIPCLock::ReintializeNamedMutex() {
    m_log.Info("ReintializeNamedMutex start:" + m_strMutexName);
    m_recovery.RecoverIfStale(
        Heartbeat(), m_timing.clock(),
        [this] {
            try {
                // Nothing to remove is the normal race of two recovering processes.
                CSharedSegment::Remove(m_strMutexName);
            } catch (const CSharedMemoryError& l_error) {
                m_log.Error(Concat("Exception on named mutex remove:", l_error.what()));
            }
            const bool l_bHeld = TryAcquireLock();
            m_log.Info("Named mutex recovery done");
            return l_bHeld;
        },
        [this] { m_log.Info("Reintialize named mutex" + m_strMutexName); });
    m_log.Info("ReintializeNamedMutex End:" + m_strMutexName);
}

void CGlobalIPCLock::KeepLock() {
    // Only a holder beats. A later beat than our own means that this process stood still for long enough to be taken
    // for dead, and that the word it holds is in an object that has been replaced.
    if (velk::common::AgeOf(Heartbeat().ReadTimestamp(), m_nLastBeat).count() < 0) {
        m_bHeld = false;
        m_log.Warning("Another process has taken over the lock " + m_strMutexName);
        if (m_fnOnLost) {
            velk::callcontrol::sdk::CTaskExecutor::AddTask(m_fnOnLost, false);
        }
        return;
    }
    Beat();
}

void CGlobalIPCLock::Beat() {
    m_nLastBeat = m_timing.clock();
    Heartbeat().Stamp(m_nLastBeat);
}

velk::common::LockFields CGlobalIPCLock::Heartbeat() const {
    auto& l_block = m_block->As<HeartbeatBlock>();
    return {l_block.heartbeat, l_block.recoveryFlag};
}

}  // namespace wendle
