// The controller's in-process headset lock: which softphone drives a headset, and what the headset is given to show.

#include "headset/headset.h"
#include "headset/headset_controller.h"
#include "headset/last_used_softphone_notifier.h"
#include "headset/log_text.h"

namespace wendle {

// The wish is stored on the entry first, so it is kept even when another softphone has the headset
// and nothing can be written now. The vendor bit is settled next, then the headset is written, and
// the platform listener is told last.
bool CHeadsetController::UpdateHeadsetState(ISoftphoneEventHandler* f_pHandler, IHeadsetEventListener* f_pListener,
                                            bool f_bOffHook, bool f_bHold, bool f_bRinger, bool f_bMute) {
    Softphone* const l_pSoftphone = f_pHandler != nullptr ? FindByHandler(f_pHandler) : FindByListener(f_pListener);
    if (l_pSoftphone == nullptr) {
        m_log.Error("Invalid Event Handler");
        return false;
    }
    CCHandlerEntry& l_entry = l_pSoftphone->second;
    // Off hook with mute gives 0x02 | 0x14 = 0x16. Four false flags give kIdle, the value that
    // later frees the lock.
    l_entry.m_eHeadsetState = output::If(f_bOffHook, output::kOffHook) | output::If(f_bHold, output::kHold) |
                              output::If(f_bRinger, output::kRinger) | output::If(f_bMute, output::kMute);

    // Decided, and written to every headset, before the platform listener hears of it: a default softphone that the
    // host names in answer is then the last word on the vendor bit, not undone by the rest of this update.
    const auto l_pSelf = shared_from_this();
    News l_news(*this);
    if (m_pLastUsedSoftphoneNotifier->ChooseLastUsedSoftphone(l_entry.m_strSoftphoneName,
                                                              l_entry.m_eHeadsetState == output::kIdle)) {
        const bool l_bOrdinary = !l_entry.m_bIsTelephony;
        // The headsets are rewritten only when the bit changes. If nobody holds the lock yet, this
        // softphone's headset is first written as idle here and gets its new state from
        // UpdateCallStatesOnHeadset below.
        if (m_bVendorBit != l_bOrdinary) {
            m_bVendorBit = l_bOrdinary;
            UpdateVendorBitForAllDevices();
        }
        l_news.Add([this, l_strName = l_entry.m_strSoftphoneName] {
            m_pLastUsedSoftphoneNotifier->NotifyLastUsedSoftphoneChanged(l_strName);
        });
    }
    const bool l_bWritten = UpdateCallStatesOnHeadset(l_entry);
    // The platform listener may remove this softphone or reset the controller in answer, so the
    // entry is not read from here on; the message carries its own copy of the name.
    l_news.Tell();
    return l_bWritten;
}

// Writes the entry's state if it has the lock or can take it. Say A is off hook and holds the lock
// when B rings on the same headset: B's 0x09 stays on its entry and the result is false. When A
// goes idle, 0x00 is written, the lock is freed, and the refresh gives it to B and writes 0x09.
bool CHeadsetController::UpdateCallStatesOnHeadset(CCHandlerEntry& f_entry) {
    IHeadset* const l_pHeadset = FindHeadsetToDrive(f_entry);
    if (l_pHeadset == nullptr) {
        return false;
    }
    const std::string& l_strId = f_entry.m_strActiveInstanceId;
    m_log.Info(Concat("Updating call states on Headset ", l_strId));

    if (!f_entry.m_bHasHeadsetLock) {
        m_log.Info("The softphone does not have headset lock, checking if available");
        if (FindLockHolder(l_strId) != nullptr) {
            m_log.Info("Skipped updating headset state as lock is unavailable");
            return false;
        }
        m_log.Info("Lock is available, so acquiring");
        f_entry.m_bHasHeadsetLock = true;
    }

    l_pHeadset->SetHeadsetState(f_entry.m_eHeadsetState);
    const bool l_bWritten = l_pHeadset->UpdateHeadsetState();
    if (f_entry.m_eHeadsetState == output::kIdle) {
        m_log.Info("Releasing CC Handler lock as headset is idle");
        // Cleared before the refresh, which would otherwise find this entry as the holder and
        // leave the lock where it is.
        f_entry.m_bHasHeadsetLock = false;
        RefreshCCHandlerHeadsetLock(l_strId);
    }
    return l_bWritten;
}

IHeadset* CHeadsetController::FindHeadsetToDrive(const CCHandlerEntry& f_entry) const {
    const std::string& l_strId = f_entry.m_strActiveInstanceId;
    if (f_entry.m_bIsTelephony) {
        m_log.Debug("Headset update is not needed for Telephony SP");
    } else if (l_strId.empty()) {
        m_log.Error("Active device is not set");
    } else if (l_strId == kUnsupportedDevice) {
        m_log.Error("Active device is not supported");
    } else if (IHeadset* const l_pHeadset = FindHeadset(l_strId)) {
        return l_pHeadset;
    } else {
        m_log.Error("Unable to find the device with -> " + l_strId);
    }
    return nullptr;
}

void CHeadsetController::RefreshCCHandlerHeadsetLock(const std::string& f_strId) {
    if (f_strId.empty()) {
        m_log.Error("RefreshCCHandlerHeadsetLock: Empty device id");
        return;
    }
    m_log.Info(Concat("Refreshing CC Handler lock for device ", f_strId));
    IHeadset* const l_pHeadset = FindHeadset(f_strId);

    if (Softphone* const l_pHolder = FindLockHolder(f_strId)) {
        CCHandlerEntry& l_entry = l_pHolder->second;
        m_log.Info("Already " + l_entry.m_strSoftphoneName + " has headset lock for " + f_strId);
        if (l_pHeadset == nullptr) {
            m_log.Error("But device " + f_strId + " does not exist");
            m_log.Error("so clearing the lock and active device");
            // With the headset gone there is nothing left to drive or to pass on, so the holder
            // loses both lock and device and no successor is sought.
            l_entry.m_bHasHeadsetLock = false;
            l_entry.m_strActiveInstanceId.clear();
        }
        return;
    }
    if (l_pHeadset == nullptr) {
        return;
    }

    m_log.Info(Concat("Finding which CC handler should get the lock for ", f_strId));
    for (auto& [l_key, l_entry] : m_mapCCHandlers) {
        // The first match in map order wins. Idle entries are passed over, so the softphone that
        // has just released the lock does not get it back; without a match the lock stays free.
        if (l_entry.m_strActiveInstanceId == f_strId && !l_entry.m_bIsTelephony &&
            l_entry.m_eHeadsetState != output::kIdle) {
            m_log.Info(Concat("Softphone ", l_entry.m_strSoftphoneName, " has acquired lock"));
            l_entry.m_bHasHeadsetLock = true;
            l_pHeadset->SetHeadsetState(l_entry.m_eHeadsetState);
            l_pHeadset->UpdateHeadsetState();
            return;
        }
    }
}

void CHeadsetController::UpdateVendorBitForAllDevices() {
    for (const auto& [l_strId, l_pHeadset] : m_mapHeadsets) {
        m_log.Info(Concat("[UpdateVendorBitForAllDevices] Writing Vendor bit to : ", OneOrZero(m_bVendorBit),
                          " to device ", l_strId));
        l_pHeadset->SetVendorBit(m_bVendorBit);
        // With the vendor bit on and an off-hook holder this makes 0x80 | 0x02 = 0x82, before the
        // online bit. A headset without a holder gets no state bits.
        l_pHeadset->SetHeadsetState(GetLockHolderState(l_strId));
        l_pHeadset->UpdateHeadsetState();
    }
}

// The flag counts only together with the active device. The code above sets it only after this has
// returned null for the headset, so that two softphones do not drive it at once.
CHeadsetController::Softphone* CHeadsetController::FindLockHolder(const std::string& f_strId) {
    for (Softphone& l_softphone : m_mapCCHandlers) {
        if (l_softphone.second.m_bHasHeadsetLock && l_softphone.second.m_strActiveInstanceId == f_strId) {
            return &l_softphone;
        }
    }
    return nullptr;
}

/// A headset forgets its state part with each write, so a write for the sake of another bit must be given it again, or
/// it would hang up the call.
HeadsetOutputByte CHeadsetController::GetLockHolderState(const std::string& f_strId) {
    const Softphone* const l_pHolder = FindLockHolder(f_strId);
    return l_pHolder != nullptr ? l_pHolder->second.m_eHeadsetState : output::kIdle;
}

}  // namespace wendle
