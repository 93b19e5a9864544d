/*
 * Shares the states of this process's softphones with its peers through a table in shared memory.
 * `UpdateBLState` only stages a state under `m_stagingMutex`, so its caller does not queue for the
 * table's lock. The worker's cycle takes `m_turnMutex`, then the table's lock, then
 * `m_stagingMutex`; it writes what is staged, expires old slots and, if something changed, hands
 * the list to the callback once the locks are released. `ReadStates` and `Finish` take the same
 * way to the table on the caller's thread, with a few retries in place of a next cycle.
 */
#include "busylight/shared_table.h"

#include <chrono>
#include <thread>
#include <utility>

namespace velk_sdk::busylight::internal {
namespace {

using velk::common::CSharedSegment;

constexpr char kCycleFailed[] = "Exception in BLSharedMemProcessThread: ";

// For work that has no next cycle. A living peer holds the lock for microseconds, and a dead one is not waited for.
constexpr int kLockRetries = 2;
constexpr std::chrono::milliseconds kLockRetryPause{5};

enum class SlotUpdate { Refreshed, Written, TableFull };

// Without `f_bDirty`, a slot still in use only gets a new time, which does not count as a change.
// A slot found free, or gone, is written again in full from the staged copy.
SlotUpdate WriteOwnSlot(BLTable& f_table, const BLStateInfo& f_state, bool f_bDirty, std::int64_t f_nNow) {
    BLSlot* l_pSlot = FindSlot(f_table, f_state.softphoneName);
    if (l_pSlot != nullptr && l_pSlot->inUse != 0 && !f_bDirty) {
        l_pSlot->lastUpdate = static_cast<std::uint64_t>(f_nNow);
        return SlotUpdate::Refreshed;
    }

    // The state is new, or peers have expired or taken the slot, as they do after the machine has slept.
    if (l_pSlot == nullptr) {
        l_pSlot = FindFreeSlot(f_table);
    }
    if (l_pSlot == nullptr) {
        return f_state.inUse ? SlotUpdate::TableFull : SlotUpdate::Written;  // A logout needs no slot.
    }
    WriteSlot(*l_pSlot, f_state, f_nNow);
    return SlotUpdate::Written;
}

}  // namespace

CBLSharedMemImpl::CBLSharedMemImpl(IBusyLightLogger* f_pLogger, Callback f_callback, const BLTiming& f_timing)
    : m_pLogger(f_pLogger), m_callback(std::move(f_callback)), m_timing(f_timing), m_lock(kTableLockName, f_pLogger) {
    m_pLogger->Log(LogLevel::Info, "Construct busylight shared mem implementation");
    try {
        if (!OpenSharedMemory()) {
            CreateSharedMemory();
        }
    } catch (const velk::common::CSharedMemoryError& l_error) {
        m_pLogger->Log(LogLevel::Error,
                       std::string("Exception on busylight shared memory open/create:") + l_error.what());
        return;
    }
    StartThread();
}

CBLSharedMemImpl::~CBLSharedMemImpl() {
    m_pLogger->Log(LogLevel::Info, "[CBLSharedMemImpl] destructor start");
    // The thread works on the mapping, so it has to end before the segment goes.
    m_worker.reset();
    m_segment.reset();
    m_pLogger->Log(LogLevel::Info, "[CBLSharedMemImpl] destructor end");
}

bool CBLSharedMemImpl::OpenSharedMemory() {
    m_pLogger->Log(LogLevel::Info, "Open shared memory for busylight");
    if (auto l_segment = CSharedSegment::Open(kTableName, sizeof(BLTable))) {
        MapSharedMemory(std::move(*l_segment), false);
    }
    return m_segment.has_value();
}

void CBLSharedMemImpl::CreateSharedMemory() {
    m_pLogger->Log(LogLevel::Info, "Create shared memory for busylight");
    MapSharedMemory(CSharedSegment::CreateOrOpen(kTableName, sizeof(BLTable), velk::common::SharedAccess::Everyone),
                    true);
}

void CBLSharedMemImpl::MapSharedMemory(CSharedSegment f_segment, bool f_bCreated) {
    // A new segment is all zeros already, and clearing it could erase what a quick peer has written.
    m_pLogger->Log(LogLevel::Info, std::string("Busylight shared mem: ") + (f_bCreated ? "Created" : "Opened"));
    m_segment = std::move(f_segment);
}

void CBLSharedMemImpl::StartThread() {
    m_worker.emplace(
        m_timing.tableCycle,
        velk::common::CPeriodicWorker::Texts{
            .started = "[CBLSharedMemImpl] Busylight shared mem process thread start",
            .stopping = "thread exit notification from main thread",
            .ended = "[CBLSharedMemImpl] Busylight shared mem process thread end",
            .cycleFailed = kCycleFailed,
        },
        [this](int f_nLevel, const std::string& f_strText) { m_pLogger->Log(f_nLevel, f_strText); },
        [this] { BLSharedMemProcessThread(); });
}

bool CBLSharedMemImpl::UpdateBLState(const BLStateInfo& f_state) {
    if (!CheckText(f_state.softphoneName, "Softphone name can't be empty or can't be more than MAX_STRING_SIZE: ") ||
        !CheckText(f_state.callState, "Call state can't be empty or can't be more than MAX_STRING_SIZE: ") ||
        !CheckText(f_state.presence, "Presence state can't be empty or can't be more than MAX_STRING_SIZE: ")) {
        return false;
    }
    BLStateInfo l_state = f_state;
    // Destroying the last owner of a timer waits for its action, so the staged copy must not
    // become one.
    l_state.imClearTimer.reset();
    // The slot is looked up by name, and there a name ends at its first zero byte.
    l_state.softphoneName = f_state.softphoneName.c_str();
    const auto l_nNow = static_cast<std::uint64_t>(m_timing.clock());

    const std::lock_guard l_lock(m_stagingMutex);
    // Busy staged at 1000 keeps 1000 when a call starts at 5000; Away at 6000 gets 6000. A new
    // name, or one whose logout a cycle has dropped, starts from an empty entry and so gets the
    // current time.
    StagedState& l_staged = m_mapStaged[l_state.softphoneName];
    if (l_state.presenceAssumed) {
        // With time 0, the first reported presence gets the current time even if its text is the
        // same.
        l_state.presenceTime = 0;
    } else if (l_staged.state.presenceTime == 0 || l_staged.state.presence != l_state.presence) {
        l_state.presenceTime = l_nNow;
    } else {
        l_state.presenceTime = l_staged.state.presenceTime;
    }
    l_staged = {std::move(l_state), true};
    return true;
}

bool CBLSharedMemImpl::CheckText(const std::string& f_strText, const char* f_pszRefusal) const {
    if (FitsInSlot(f_strText)) {
        return true;
    }
    m_pLogger->Log(LogLevel::Error, f_pszRefusal + std::to_string(f_strText.size()));
    return false;
}

std::optional<std::vector<BLStateInfo>> CBLSharedMemImpl::ReadStates() {
    std::optional<std::vector<BLStateInfo>> l_states;
    RunLockedOutOfCycle([&](const BLTable& f_table, bool) { l_states = ListSlots(f_table); });
    return l_states;
}

bool CBLSharedMemImpl::Finish() {
    // With the worker gone, no other thread touches `m_bFirstCycle`, and no cycle can follow the
    // last one below, which still writes what was staged since the previous one, logouts included.
    m_worker.reset();
    m_bFirstCycle = false;
    bool l_bChanged = false;
    RunLockedOutOfCycle([&](BLTable& f_table, bool f_bAfterRecovery) {
        l_bChanged = ProcessSharedData(f_table, f_bAfterRecovery).has_value();
    });
    return l_bChanged;
}

// Needs a mapped segment. The timestamp and recovery fields lie in the table itself, so all
// processes share them. False means that the lock was not had and `f_work` did not run.
bool CBLSharedMemImpl::RunLocked(const TableWork& f_work) {
    auto& l_table = m_segment->As<BLTable>();
    const std::lock_guard l_turn(m_turnMutex);
    return m_lock.RunLocked({l_table.lockTimestamp, l_table.recoveryFlag, &l_table.recoveryTime}, m_timing.clock(),
                            [&](bool f_bAfterRecovery) { f_work(l_table, f_bAfterRecovery); });
}

void CBLSharedMemImpl::RunLockedOutOfCycle(const TableWork& f_work) {
    if (!m_segment) {
        return;
    }
    try {
        // Three attempts at most, with `l_nRetries` at 0, 1 and 2, and two pauses of 5 ms between
        // them.
        for (int l_nRetries = 0; !RunLocked(f_work) && l_nRetries < kLockRetries; ++l_nRetries) {
            std::this_thread::sleep_for(kLockRetryPause);
        }
    } catch (const velk::common::CSharedMemoryError& l_error) {
        m_pLogger->Log(LogLevel::Error, std::string(kCycleFailed) + l_error.what());
    }
}

void CBLSharedMemImpl::BLSharedMemProcessThread() {
    std::optional<std::vector<BLStateInfo>> l_states;
    RunLocked(
        [&](BLTable& f_table, bool f_bAfterRecovery) { l_states = ProcessSharedData(f_table, f_bAfterRecovery); });
    // Called after `RunLocked` has returned, so a slow callback does not keep peers from the
    // table. A cycle that missed the lock leaves `l_states` empty and calls nothing; staged states
    // wait for the next one.
    if (l_states) {
        m_callback(*l_states);
    }
}

std::optional<std::vector<BLStateInfo>> CBLSharedMemImpl::ProcessSharedData(BLTable& f_table, bool f_bAfterRecovery) {
    const std::int64_t l_nNow = m_timing.clock();
    // Own slots come first: after a sleep their times are old, and expiring first would free them.
    // Both results go into variables so that a write does not skip the expiry.
    const bool l_bWritten = WriteOwnSlots(f_table, l_nNow);
    const bool l_bExpired = ExpireSlots(f_table, l_nNow);
    // Refreshed times alone give no list, so an idle cycle leaves the callback alone; a recovery
    // gives one even without a change.
    if (!l_bWritten && !l_bExpired && !f_bAfterRecovery) {
        return std::nullopt;
    }
    return ListSlots(f_table);
}

bool CBLSharedMemImpl::WriteOwnSlots(BLTable& f_table, std::int64_t f_nNow) {
    bool l_bWritten = false;
    bool l_bTableFull = false;
    std::unique_lock l_lock(m_stagingMutex);
    const bool l_bNothingStaged = m_mapStaged.empty();
    for (auto& [l_strName, l_staged] : m_mapStaged) {
        const SlotUpdate l_eUpdate = WriteOwnSlot(f_table, l_staged.state, l_staged.dirty, f_nNow);
        l_staged.dirty = l_eUpdate == SlotUpdate::TableFull;
        l_bTableFull |= l_eUpdate == SlotUpdate::TableFull;
        l_bWritten |= l_eUpdate == SlotUpdate::Written;
    }
    // Logouts are dropped once handled: kept, they would find their slot free, be written again
    // and report a change in every cycle.
    std::erase_if(m_mapStaged, [](const auto& f_staged) { return !f_staged.second.state.inUse; });
    l_lock.unlock();

    // Said once, because a softphone may stay idle for hours.
    if (std::exchange(m_bFirstCycle, false) && l_bNothingStaged) {
        m_pLogger->Log(LogLevel::Error, "Softphone name can't be empty....");
    }
    if (l_bTableFull) {
        m_pLogger->Log(
            LogLevel::Error,
            "[CBLSharedMemImpl] Can't update BL state into shared mem since shared mememory structure slot is full.");
    }
    return l_bWritten;
}

}  // namespace velk_sdk::busylight::internal
