#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "busylight/logger.h"
#include "busylight/state_info.h"
#include "busylight/table_layout.h"
#include "busylight/table_lock.h"
#include "busylight/timing.h"
#include "common/periodic_worker.h"
#include "common/shared_segment.h"

namespace velk_sdk::busylight::internal {

class IBLSharedMem {
public:
    virtual ~IBLSharedMem() = default;

    /// Stages a softphone's state for the next cycle, in place of its earlier one; `inUse` false frees its slot.
    /// False, with a log line, when one of the texts is empty or does not fit.
    virtual bool UpdateBLState(const BLStateInfo& f_state) = 0;

    /// The slots in use now, with the changes of other processes that no list has carried. Changes nothing.
    /// Empty when the table cannot be had.
    virtual std::optional<std::vector<BLStateInfo>> ReadStates() = 0;

    /// Ends the cycles with a last one on the caller's thread, which hands on no list. True when that changed the
    /// table, so that the lights are the caller's to write.
    virtual bool Finish() = 0;
};

/// This process's side of the table through which all softphones of the machine share one light.
///
/// In every cycle its thread writes or refreshes the slot of each staged softphone and frees the slots of processes
/// that have gone. When the segment cannot be had, that is logged and states are staged but never written.
class CBLSharedMemImpl final : public IBLSharedMem {
public:
    /// Receives every slot in use after a cycle in which this process changed the table, on the table's thread.
    using Callback = std::function<void(const std::vector<BLStateInfo>&)>;

    /// The logger outlives this object.
    CBLSharedMemImpl(IBusyLightLogger* f_pLogger, Callback f_callback, const BLTiming& f_timing = {});

    /// Joins the thread. The slots are left to expire.
    ~CBLSharedMemImpl() override;

    bool UpdateBLState(const BLStateInfo& f_state) override;
    std::optional<std::vector<BLStateInfo>> ReadStates() override;
    bool Finish() override;

private:
    using TableWork = std::function<void(BLTable& f_table, bool f_bAfterRecovery)>;

    struct StagedState {
        BLStateInfo state;
        bool dirty = false;  ///< Not written yet.
    };

    bool OpenSharedMemory();
    void CreateSharedMemory();
    void MapSharedMemory(velk::common::CSharedSegment f_segment, bool f_bCreated);
    void StartThread();
    bool CheckText(const std::string& f_strText, const char* f_pszRefusal) const;

    bool RunLocked(const TableWork& f_work);
    void RunLockedOutOfCycle(const TableWork& f_work);

    // Once per cycle, on the table's thread while there is one.
    void BLSharedMemProcessThread();
    std::optional<std::vector<BLStateInfo>> ProcessSharedData(BLTable& f_table, bool f_bAfterRecovery);
    bool WriteOwnSlots(BLTable& f_table, std::int64_t f_nNow);

    IBusyLightLogger* const m_pLogger;
    const Callback m_callback;
    const BLTiming m_timing;
    std::mutex m_turnMutex;  ///< Gives `m_lock` to one of this process's threads at a time.
    CBLSharedMemLock m_lock;
    std::optional<velk::common::CSharedSegment> m_segment;

    std::mutex m_stagingMutex;
    std::map<std::string, StagedState> m_mapStaged;  ///< By softphone name.

    bool m_bFirstCycle = true;
    std::optional<velk::common::CPeriodicWorker> m_worker;
};

}  // namespace velk_sdk::busylight::internal
