// The controller's entry for each softphone: fed by the call engine in local mode and by the shared table otherwise.

#include <algorithm>
#include <system_error>

#include "busylight/controller.h"
#include "busylight/delayed_action.h"
#include "busylight/shared_table.h"
#include "busylight/table_layout.h"

namespace velk_sdk::busylight {
namespace {

bool IsListed(const std::vector<BLStateInfo>& f_vecStates, const std::string& f_strSoftphone) {
    return std::ranges::find(f_vecStates, f_strSoftphone, &BLStateInfo::softphoneName) != f_vecStates.end();
}

}  // namespace

void CBLController::HandleStateInfo(const SoftphoneStateInfo& f_stateInfo) {
    if (f_stateInfo.softphoneName.empty()) {
        Log(LogLevel::Warning, "[HandleStateInfo]Softphone name is empty. Event not processed");
        return;
    }
    Log(LogLevel::Info,
        "Update call state and presence state into BL state map for the SP : " + f_stateInfo.softphoneName);
    m_bStoodDown = false;
    if (m_bUseSharedMemory) {
        Publish(f_stateInfo);
        return;
    }

    const auto l_pSelf = shared_from_this();
    UpdateBLStateMap(f_stateInfo);
    const bool l_bWritten = WriteToBLDevice();
    Log(LogLevel::Info, l_bWritten ? "[HandleStateInfo]Busy Light state is updated successfully"
                                   : "[HandleStateInfo]Busy Light state is not updated");
}

void CBLController::RemoveSoftphone(const std::string& f_strSoftphone) {
    const auto l_pSelf = shared_from_this();
    if (m_bUseSharedMemory) {
        Withdraw(f_strSoftphone);
    } else if (m_mapSoftphoneStates.erase(f_strSoftphone) != 0) {
        WriteToBLDevice();
    }
}

BLStateInfo* CBLController::FindSoftphone(const std::string& f_strSoftphone) const {
    const auto l_it = m_mapSoftphoneStates.find(f_strSoftphone);
    return l_it == m_mapSoftphoneStates.end() ? nullptr : l_it->second.get();
}

BLStateInfo& CBLController::FindOrAddSoftphone(const std::string& f_strSoftphone) {
    if (BLStateInfo* l_pEntry = FindSoftphone(f_strSoftphone)) {
        return *l_pEntry;
    }
    const auto l_pEntry = std::make_shared<BLStateInfo>();
    l_pEntry->softphoneName = f_strSoftphone;
    m_mapSoftphoneStates.emplace(f_strSoftphone, l_pEntry);
    return *l_pEntry;
}

void CBLController::UpdateBLStateMap(const SoftphoneStateInfo& f_stateInfo) {
    const bool l_bNew = FindSoftphone(f_stateInfo.softphoneName) == nullptr;
    BLStateInfo& l_entry = FindOrAddSoftphone(f_stateInfo.softphoneName);
    l_entry.presenting = f_stateInfo.presenting;
    l_entry.callState = GetBLCallStateName(f_stateInfo.callState);
    if (!f_stateInfo.presence.empty() && (l_bNew || f_stateInfo.presence != l_entry.presence)) {
        l_entry.presence = f_stateInfo.presence;
        l_entry.presenceTime = static_cast<std::uint64_t>(m_timing.clock());
    }
    if (f_stateInfo.imNotification) {
        StartIMClearTimer(l_entry);
    }
}

void CBLController::OpenSharedTable() {
    m_tableBook.Open([this](unsigned f_nTable) {
        return std::make_shared<internal::CBLSharedMemImpl>(
            m_pLogger.get(),
            [this, f_nTable](const std::vector<BLStateInfo>& f_vecStates) { OnSharedMemData(f_nTable, f_vecStates); },
            m_timing);
    });
}

void CBLController::CloseSharedTable() {
    // A logout just before the end must reach the table and the lights now: the process that would see the slot expire
    // may be leaving too. The slot of a softphone that is still logged in is left to expire.
    bool l_bOwesWrite = false;
    if (m_tableBook.IsOpen() && m_tableBook.PublishesNothing()) {
        l_bOwesWrite = m_tableBook.Table().Finish() || m_tableBook.HasWithdrawn();
        CatchUpWithSharedTable();
    }
    m_tableBook.Close();

    // With nobody left, the reset switches the lights off.
    if (l_bOwesWrite && !m_mapSoftphoneStates.empty()) {
        WriteToBLDevice();
    }
}

void CBLController::Publish(const SoftphoneStateInfo& f_stateInfo) {
    if (!m_tableBook.IsOpen()) {
        OpenSharedTable();
    }
    BLStateInfo l_state;
    if (const BLStateInfo* l_pPublished = m_tableBook.FindPublished(f_stateInfo.softphoneName)) {
        l_state = *l_pPublished;
    } else {
        l_state.softphoneName = f_stateInfo.softphoneName;
        l_state.presenceAssumed = true;
    }
    l_state.presenting = f_stateInfo.presenting;
    l_state.callState = GetBLCallStateName(f_stateInfo.callState);
    l_state.imNotification |= f_stateInfo.imNotification;  // Only its timer ends a notification.

    if (!f_stateInfo.presence.empty()) {
        BLStateInfo l_withPresence = l_state;
        l_withPresence.presence = f_stateInfo.presence;
        l_withPresence.presenceAssumed = false;
        // Unless the presence was what did not fit, trying again would only repeat the refusal.
        if (Stage(l_withPresence) || internal::FitsInSlot(f_stateInfo.presence) ||
            !internal::FitsInSlot(l_state.softphoneName)) {
            return;
        }
    }
    // The last presence stands in for none, and for one that does not fit: the calls must reach the light regardless.
    Stage(l_state);
}

bool CBLController::Stage(const BLStateInfo& f_state) {
    if (!m_tableBook.Table().UpdateBLState(f_state)) {
        Log(LogLevel::Warning, "Busy Light state is not updated into shared mem structure");
        return false;
    }
    m_tableBook.RecordPublished(f_state);
    return true;
}

void CBLController::Withdraw(const std::string& f_strSoftphone) {
    const auto l_published = m_tableBook.Withdraw(f_strSoftphone);
    if (!l_published) {
        return;
    }
    BLStateInfo l_state;
    l_state.inUse = false;
    l_state.softphoneName = f_strSoftphone;
    l_state.presence = l_published->presence;
    l_state.presenceAssumed = l_published->presenceAssumed;
    l_state.callState = GetBLCallStateName(UNDEFINED);
    m_tableBook.Table().UpdateBLState(l_state);
    m_mapSoftphoneStates.erase(f_strSoftphone);
}

void CBLController::OnSharedMemData(unsigned f_nTable, const std::vector<BLStateInfo>& f_vecStates) {
    PostToSelf([f_nTable, f_vecStates](CBLController& f_self) {
        f_self.ProcessBLStateFromSharedMemData(f_nTable, f_vecStates);
    });
}

void CBLController::ProcessBLStateFromSharedMemData(unsigned f_nTable, const std::vector<BLStateInfo>& f_vecStates) {
    if (!m_bUseSharedMemory) {
        Log(LogLevel::Warning, "ProcessBLStateFromSharedMemData should be called only on standalone case");
        return;
    }
    Log(LogLevel::Info, "Process BL states received from shared memory");
    // A closed table's list would bring back softphones that the close let go, on lights that nobody here follows.
    if (!m_tableBook.TakeList(f_nTable, f_vecStates)) {
        Log(LogLevel::Debug, "Busy Light states from a closed shared mem table are dropped");
        return;
    }
    AdoptMergedStates(f_vecStates);
    WriteToBLDevice();
}

/// Lists come only with this process's own changes, so the entries of other processes can be hours old.
void CBLController::CatchUpWithSharedTable() {
    if (const auto l_vecStates = m_tableBook.Table().ReadStates()) {
        AdoptMergedStates(*l_vecStates);
    }
}

void CBLController::AdoptMergedStates(const std::vector<BLStateInfo>& f_vecStates) {
    std::erase_if(m_mapSoftphoneStates, [&](const auto& f_entry) { return !IsListed(f_vecStates, f_entry.first); });
    for (const BLStateInfo& l_state : f_vecStates) {
        if (!m_tableBook.IsWithdrawn(l_state.softphoneName)) {
            AdoptMergedState(l_state);
        }
    }
}

void CBLController::AdoptMergedState(const BLStateInfo& f_state) {
    Log(LogLevel::Info, "Update BL state info for softphone: " + f_state.softphoneName);
    BLStateInfo& l_entry = FindOrAddSoftphone(f_state.softphoneName);
    l_entry.presence = f_state.presence;
    l_entry.callState = f_state.callState;
    l_entry.imNotification = f_state.imNotification;
    l_entry.presenceTime = f_state.presenceTime;
    l_entry.presenting = f_state.presenting;

    if (f_state.imNotification && m_tableBook.OwnsNotification(f_state.softphoneName)) {
        StartIMClearTimer(l_entry);
    }
}

void CBLController::StartIMClearTimer(BLStateInfo& f_entry) {
    if (f_entry.imClearTimer) {
        return;
    }
    try {
        f_entry.imClearTimer = std::make_shared<DelayedAction>(
            static_cast<int>(m_timing.imNotificationDuration.count()),
            [this, l_strName = f_entry.softphoneName] { OnIMNotificationTimeout(l_strName); });
        f_entry.imNotification = true;
    } catch (const std::system_error& l_error) {
        Log(LogLevel::Error, std::string("Failed to start the IM Notification timer: ") + l_error.what());
    }
}

void CBLController::OnIMNotificationTimeout(const std::string& f_strSoftphone) {
    PostToSelf([f_strSoftphone](CBLController& f_self) { f_self.ClearIMNotification(f_strSoftphone); });
}

void CBLController::ClearIMNotification(const std::string& f_strSoftphone) {
    BLStateInfo* l_pEntry = FindSoftphone(f_strSoftphone);
    if (l_pEntry == nullptr) {
        return;
    }
    l_pEntry->imNotification = false;
    l_pEntry->imClearTimer.reset();
    if (!m_bUseSharedMemory) {
        WriteToBLDevice();
        return;
    }

    // Publishing the entry instead would undo whatever the softphone has reported since the last merged list.
    BLStateInfo* const l_pOwn = m_tableBook.FindPublished(f_strSoftphone);
    if (l_pOwn == nullptr) {
        return;
    }
    l_pOwn->imNotification = false;
    if (m_tableBook.Table().UpdateBLState(*l_pOwn)) {
        Log(LogLevel::Info, "Update IM Notification status to BL shared Mem");
    } else {
        Log(LogLevel::Warning, "Failed to update IM Notification status to BL shared Mem");
    }
}

void CBLController::PostToSelf(std::function<void(CBLController&)> f_task) {
    // The calling thread never takes a share: as the last owner it would have to join itself.
    m_pTaskExecutor->Post([l_pWeakSelf = weak_from_this(), l_task = std::move(f_task)] {
        if (const auto l_pSelf = l_pWeakSelf.lock()) {
            l_task(*l_pSelf);
        }
    });
}

}  // namespace velk_sdk::busylight
