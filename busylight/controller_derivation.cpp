// The priority rule of the light: a call beats an instant-message notification, which beats presence.

#include <algorithm>
#include <iterator>
#include <string_view>

#include "busylight/controller.h"

namespace velk_sdk::busylight {
namespace {

/// Most urgent first.
constexpr std::string_view kCallStatesByRank[] = {BLStateName::IncomingCall, BLStateName::OutgoingCall,
                                                  BLStateName::Presenting, BLStateName::InaCall};

/// Any other text ranks below them all.
auto RankOf(std::string_view f_strState) {
    // The result is an index into the table, so a smaller number is more urgent: Presenting gives
    // 2, and a text that is not found gives 4.
    return std::ranges::find(kCallStatesByRank, f_strState) - std::begin(kCallStatesByRank);
}

}  // namespace

// m_strCurrentState keeps the notification or presence even when a call takes m_strFinalState, so
// the two can differ during a call.
void CBLController::DeriveFinalState(bool& f_bRing) {
    m_strCurrentSoftphone.clear();
    f_bRing = false;

    std::string l_strCallState;
    const bool l_bCall = DeriveCallState(l_strCallState, f_bRing);
    const bool l_bNotification = IsIMNotificationActive(m_strCurrentSoftphone);
    if (l_bNotification) {
        Log(LogLevel::Info, "IM Notification event for softphone: " + m_strCurrentSoftphone);
        m_strCurrentState = BLStateName::IMNotification;
    } else {
        m_strCurrentState = GetFinalStateFromPresenceState(m_strCurrentSoftphone);
        Log(LogLevel::Info, "Presence state " + m_strCurrentState + " for softphone: " + m_strCurrentSoftphone);
    }

    if (l_bCall && (!l_bNotification || CallStateOutranksIM(l_strCallState))) {
        m_strFinalState = l_strCallState;
    } else {
        m_strFinalState = m_strCurrentState;
        // DeriveCallState may already have asked for ringing; an incoming call that a notification
        // covers must not ring under it.
        f_bRing = false;
    }
    Log(LogLevel::Info, "Final state is " + m_strFinalState);
}

// Pools the calls of all softphones into flags before choosing, so the result does not depend on
// the order of the map. With no call it returns false and leaves both outputs as they were.
bool CBLController::DeriveCallState(std::string& f_strCallState, bool& f_bRing) const {
    bool l_bIncoming = false;
    bool l_bOutgoing = false;
    bool l_bActive = false;
    bool l_bHeld = false;
    bool l_bPresenting = false;
    for (const auto& [l_strName, l_pEntry] : m_mapSoftphoneStates) {
        const BLCallState l_eState = GetBLCallStateValue(l_pEntry->callState);
        const bool l_bTalking = l_eState == CALL_ACTIVE || l_eState == CALL_ACTIVE_HOLD;
        // CALL_INCOMING_ACTIVE sets both the incoming and the active flag, so a softphone in that
        // state shows IncomingCall without ringing.
        l_bIncoming |= l_eState == CALL_INCOMING || l_eState == CALL_INCOMING_ACTIVE;
        l_bOutgoing |= l_eState == CALL_OUTGOING;
        l_bActive |= l_bTalking || l_eState == CALL_INCOMING_ACTIVE;
        l_bHeld |= l_eState == CALL_HOLD;
        // Presenting counts only for a softphone that is itself talking; the flag on one with just
        // a held call does nothing.
        l_bPresenting |= l_bTalking && l_pEntry->presenting;
    }

    if (l_bIncoming) {
        f_strCallState = BLStateName::IncomingCall;
        // A held call leaves l_bActive false, so with one softphone in CALL_HOLD and another in
        // CALL_INCOMING the light does ring.
        f_bRing = !l_bActive;  // A second call does not ring into a conversation.
    } else if (l_bOutgoing) {
        f_strCallState = BLStateName::OutgoingCall;
    } else if (l_bActive || l_bHeld) {
        f_strCallState = l_bPresenting ? BLStateName::Presenting : BLStateName::InaCall;
    } else {
        return false;
    }
    Log(LogLevel::Info, "Call state derived: " + f_strCallState + " Ringing pattern ON: " + (f_bRing ? "1" : "0"));
    return true;
}

bool CBLController::IsIMNotificationActive(std::string& f_strSoftphone) const {
    // In local mode the default softphone's entry answers alone, and a notification on another
    // softphone is passed over. Without such an entry, or in shared-table mode, the first entry
    // with a notification wins.
    if (const BLStateInfo* l_pDefault = FindSoftphone(m_strDefaultSoftphone); l_pDefault && !m_bUseSharedMemory) {
        f_strSoftphone = m_strDefaultSoftphone;
        return l_pDefault->imNotification;
    }
    for (const auto& [l_strName, l_pEntry] : m_mapSoftphoneStates) {
        if (l_pEntry->imNotification) {
            f_strSoftphone = l_strName;
            return true;
        }
    }
    return false;
}

std::string CBLController::GetFinalStateFromPresenceState(std::string& f_strSoftphone) const {
    if (m_strDefaultSoftphone.empty() || m_strDefaultSoftphone == "None") {
        Log(LogLevel::Info, "[GetFinalStateFromPresenceState] Default Softphone is not set");
        std::string l_strPresence;
        std::uint64_t l_nLatest = 0;
        f_strSoftphone.clear();
        for (const auto& [l_strName, l_pEntry] : m_mapSoftphoneStates) {
            // The strict comparison keeps the first of two equal times: 50, 80, 80 picks the
            // second entry. A time of 0 is never picked.
            if (l_pEntry->presenceTime > l_nLatest) {
                l_nLatest = l_pEntry->presenceTime;
                l_strPresence = l_pEntry->presence;
                f_strSoftphone = l_strName;
            }
        }
        // In shared-table mode an empty presence is handed back as it is; only local mode falls
        // back to Available.
        return l_strPresence.empty() && !m_bUseSharedMemory ? BLStateName::Available : l_strPresence;
    }

    f_strSoftphone = m_strDefaultSoftphone;
    std::string l_strPresence = BLStateName::Available;
    if (const BLStateInfo* l_pDefault = FindSoftphone(m_strDefaultSoftphone)) {
        if (!l_pDefault->presence.empty()) {
            l_strPresence = l_pDefault->presence;
        }
        Log(LogLevel::Info, "[GetFinalStateFromPresenceState] Presence Status from default SP " + l_strPresence);
    } else {
        Log(LogLevel::Info, "[GetFinalStateFromPresenceState] Presence is not set for default SP" + l_strPresence);
        Log(LogLevel::Info, "[GetFinalStateFromPresenceState] Final Presence status : " + l_strPresence);
    }
    return l_strPresence;
}

// With OutgoingCall as the setting (rank 1), an incoming call wins (0 < 1) and an outgoing one
// does not (1 < 1). A setting outside the table has rank 4, so every call state in the table wins.
bool CBLController::CallStateOutranksIM(const std::string& f_strCallState) const {
    // The setting names the most urgent call state that a notification still covers.
    return RankOf(f_strCallState) < RankOf(m_strIMNotificationPriority);
}

}  // namespace velk_sdk::busylight
