#include "engine/softphone_event_handler.h"

#include <algorithm>
#include <utility>

#include "common/build_settings.h"
#include "engine/address_text.h"
#include "engine/call_times.h"
#include "engine/presence.h"
#include "engine/session_manager.h"
#include "headset/log_text.h"

namespace wendle {
namespace {

using velk_sdk::busylight::BLCallState;
using velk_sdk::busylight::SoftphoneStateInfo;

auto FindCall(std::vector<CallInfo>& f_vecCalls, const std::string& f_strCallId) {
    return std::find_if(f_vecCalls.begin(), f_vecCalls.end(),
                        [&](const CallInfo& f_call) { return f_call.callId == f_strCallId; });
}

}  // namespace

CSoftphoneEventHandler::CSoftphoneEventHandler(std::shared_ptr<IReadWriteCallContext> f_pCallContext,
                                               velk::callcontrol::sdk::ILogger* f_pLogger,
                                               std::shared_ptr<ICallEventSequencer> f_pSequencer,
                                               std::shared_ptr<IHeadsetController> f_pHeadsetController,
                                               std::shared_ptr<velk_sdk::busylight::IBLController> f_pBLController,
                                               velk::callcontrol::sdk::ICallControlListener* f_pListener,
                                               std::weak_ptr<ISessionManager> f_pSessionManager,
                                               velk::callcontrol::sdk::SoftphoneInfoSt f_stSoftphoneInfo)
    : m_pCallContext(std::move(f_pCallContext)),
      m_log(f_pLogger),
      m_pSequencer(std::move(f_pSequencer)),
      m_pHeadsetController(std::move(f_pHeadsetController)),
      m_pBLController(std::move(f_pBLController)),
      m_pListener(f_pListener),
      m_pSessionManager(std::move(f_pSessionManager)),
      m_stSoftphoneInfo(std::move(f_stSoftphoneInfo)) {
    m_log.Debug("CSoftphoneEventHandler constructor: " + AddressText(this));
}

CSoftphoneEventHandler::~CSoftphoneEventHandler() {
    m_log.Debug("CSoftphoneEventHandler destructor");
}

void CSoftphoneEventHandler::ResetSoftphoneHandler() {
    m_log.Debug("CSoftphoneEventHandler ResetSoftphoneHandler: " + AddressText(this));
    m_pHeadsetController.reset();
    m_pBLController.reset();
}

void CSoftphoneEventHandler::SendLoginEvent() {
    m_log.Info("SoftphoneEventHandler: Login Event");
    if (std::exchange(m_bLoggedIn, true)) {
        m_log.Error(m_stSoftphoneInfo.SoftphoneName + " is already logged in");
        return;
    }
    if (const auto l_pSessions = m_pSessionManager.lock()) {
        l_pSessions->Login(m_stSoftphoneInfo.SoftphoneName, this);
    }
}

void CSoftphoneEventHandler::SendLogoutEvent() {
    m_log.Info("SoftphoneEventHandler: Logout Event");
    if (!m_bLoggedIn) {
        m_log.Error(m_stSoftphoneInfo.SoftphoneName + " is not logged in");
        return;
    }
    // Both before the headsets' update, which may tell the platform listener.
    m_pCallContext->GetCalls().clear();
    m_bLoggedIn = false;
    UpdateHeadsetState();
    if (const auto l_pSessions = m_pSessionManager.lock()) {
        l_pSessions->Logout(m_stSoftphoneInfo.SoftphoneName, this);
    }
}

void CSoftphoneEventHandler::SendOutgoingCallEvent(const std::string& f_strCallId) {
    m_log.Info("Outgoing call " + f_strCallId);
    BringToFront(f_strCallId, CallState::Outgoing);
}

void CSoftphoneEventHandler::SendIncomingCallEvent(const std::string& f_strCallId) {
    m_log.Info("Incoming call " + f_strCallId);
    if (UpdateCallList(f_strCallId, CallState::Incoming)) {
        UpdateDevices();
    }
}

void CSoftphoneEventHandler::SendActiveCallEvent(const std::string& f_strCallId) {
    m_log.Info("Call made active " + f_strCallId);
    BringToFront(f_strCallId, CallState::Active);
}

void CSoftphoneEventHandler::SendHoldCallEvent(const std::string& f_strCallId) {
    m_log.Info("Call held " + f_strCallId);
    if (!UpdateCallList(f_strCallId, CallState::Held)) {
        return;
    }
    if (m_pSequencer) {
        m_pSequencer->OnCallEvent({CallEventType::CALL_HELD, f_strCallId});
    }
    UpdateDevices();
}

void CSoftphoneEventHandler::SendEndCallEvent(const std::string& f_strCallId) {
    m_log.Info("End call " + f_strCallId);
    auto& l_vecCalls = m_pCallContext->GetCalls();
    if (const auto l_itCall = FindCall(l_vecCalls, f_strCallId); l_itCall != l_vecCalls.end()) {
        const CallInfo l_ended = std::move(*l_itCall);
        l_vecCalls.erase(l_itCall);
        if (m_pSequencer) {
            m_pSequencer->OnCallEvent({CallEventType::CALL_ENDED, f_strCallId});
        }
        SendCallDetails(l_ended);
    }
    UpdateDevices();
}

void CSoftphoneEventHandler::SendActiveDeviceChanged(bool f_bSupported, const std::string& f_strDeviceInstanceId) {
    if (!m_pHeadsetController) {
        return;
    }
    if (!f_bSupported) {
        m_log.Info(Concat("[SendActiveDeviceChanged]Active device Changed with non supported device:[",
                          f_strDeviceInstanceId, "]"));
        m_pHeadsetController->SetActiveDevice(this, kUnsupportedDevice);
    } else if (!f_strDeviceInstanceId.empty() && m_pHeadsetController->SetActiveDevice(this, f_strDeviceInstanceId)) {
        UpdateHeadsetState();
        m_log.Info(Concat("[SendActiveDeviceChanged]Active Device Changed with SupportedDevice:[",
                          OneOrZero(f_bSupported), "], DeviceInstanceId:[", f_strDeviceInstanceId, "]"));
    }
}

void CSoftphoneEventHandler::SendMuteStatus(bool f_bMute) {
    m_log.Info(Concat("Mute Status ", OneOrZero(f_bMute)));
    m_pCallContext->SetMuteStatus(f_bMute);
    UpdateHeadsetState();
}

void CSoftphoneEventHandler::RequestSystemInformation() {
    m_log.Info("[CSoftphoneEventHandler] RequestSystemInformation ");
    if (m_pListener != nullptr) {
        m_pListener->OnSystemInformation(velk::build_settings::kProductName, velk::build_settings::kVersion);
    }
}

void CSoftphoneEventHandler::SetPresentingStatus(bool f_bPresenting) {
    m_log.Info(Concat("Presenting status: ", OneOrZero(f_bPresenting)));
    m_bPresenting = f_bPresenting;
    if (m_pBLController) {
        UpdateBLState(false);
    }
}

void CSoftphoneEventHandler::SetIMNotificationEvent() {
    m_log.Info("SetIMNotificationEvent");
    if (m_pBLController) {
        UpdateBLState(true);
    }
}

void CSoftphoneEventHandler::SetPresenceStatus(const std::string& f_strPresence) {
    if (!m_pBLController) {
        return;
    }
    if (const auto l_custom = ParseCustomPresence(f_strPresence)) {
        m_log.Info("CustomPresenceStatus:" + l_custom->status);
        m_log.Info("CustomColor:" + l_custom->color);
        m_log.Info("CustomPattern:" + l_custom->pattern);
        m_strPresence = l_custom->status.empty() ? "None" : l_custom->status;
        m_pBLController->InsertCustomState(m_strPresence, l_custom->color, l_custom->pattern);
    } else {
        m_log.Info("PresenceStatus:" + f_strPresence);
        m_strPresence = f_strPresence;
    }
    UpdateBLState(false);
}

void CSoftphoneEventHandler::SetDNDStatus(bool f_bDoNotDisturb) {
    m_log.Info(Concat("[CSoftphoneEventHandler] SetDNDStatus -> ", OneOrZero(f_bDoNotDisturb)));
    m_bDndStatus = f_bDoNotDisturb;
    UpdateHeadsetState();
}

void CSoftphoneEventHandler::BringToFront(const std::string& f_strCallId, CallState f_eState) {
    const std::optional<CallInfo> l_displaced = UpdateOtherCalls(f_strCallId);
    const bool l_bChanged = UpdateCallList(f_strCallId, f_eState);

    if (l_displaced && l_displaced->state == CallState::Outgoing) {
        SendCallDetails(*l_displaced);
        if (m_pListener != nullptr) {
            m_log.Info("Notifying EndCall for Outgoing Call: " + l_displaced->callId);
            m_pListener->OnEndCall(l_displaced->callId);
        }
    } else if (l_displaced && m_pListener != nullptr) {
        m_pListener->OnHoldCall(l_displaced->callId);
    }
    if (l_bChanged) {
        UpdateDevices();
    }
}

std::optional<CallInfo> CSoftphoneEventHandler::UpdateOtherCalls(const std::string& f_strCallId) {
    // This very step keeps the list at one such call.
    auto& l_vecCalls = m_pCallContext->GetCalls();
    const auto l_itOther = std::find_if(l_vecCalls.begin(), l_vecCalls.end(), [&](const CallInfo& f_call) {
        return (f_call.state == CallState::Active || f_call.state == CallState::Outgoing) &&
               f_call.callId != f_strCallId;
    });
    if (l_itOther == l_vecCalls.end()) {
        return std::nullopt;
    }
    CallInfo l_other = *l_itOther;
    if (l_other.state == CallState::Outgoing) {
        m_log.Info("Removing existing Outgoing Call: " + l_other.callId);
        l_vecCalls.erase(l_itOther);
    } else {
        l_itOther->state = CallState::Held;
        m_log.Info("Hold the Active Call: " + l_other.callId);
    }
    return l_other;
}

bool CSoftphoneEventHandler::UpdateCallList(const std::string& f_strCallId, CallState f_eState) {
    auto& l_vecCalls = m_pCallContext->GetCalls();
    const auto l_itCall = FindCall(l_vecCalls, f_strCallId);
    if (l_itCall == l_vecCalls.end()) {
        m_log.Info(Concat("New call ", f_strCallId, " added with state ", GetCallStateName(f_eState)));
        l_vecCalls.emplace_back(f_strCallId, f_eState);
        return true;
    }
    if (l_itCall->state == f_eState) {
        m_log.Warning(
            Concat("Call ", f_strCallId, " with same state  ", GetCallStateName(f_eState), " already exists"));
        return false;
    }
    m_log.Info(Concat("Existing call ", f_strCallId, " state changed from ", GetCallStateName(l_itCall->state), " to ",
                      GetCallStateName(f_eState)));
    l_itCall->state = f_eState;
    if (f_eState == CallState::Held) {
        l_itCall->heldTime = CallInfo::Clock::now();
    }
    return true;
}

void CSoftphoneEventHandler::SendCallDetails(const CallInfo& f_call) {
    if (!m_pHeadsetController) {
        return;
    }
    const auto l_duration = std::chrono::floor<std::chrono::milliseconds>(CallInfo::Clock::now() - f_call.startTime);
    const CallTimes l_times = FormatCallTimes(std::chrono::system_clock::now(), l_duration);
    m_pHeadsetController->NotifyCallDetails(m_stSoftphoneInfo.SoftphoneName, {},
                                            f_call.isIncoming ? "Incoming" : "Outgoing", l_times.start, l_times.end);
}

void CSoftphoneEventHandler::UpdateDevices() {
    UpdateHeadsetState();
    UpdateBLState(false);
}

void CSoftphoneEventHandler::UpdateHeadsetState() {
    const bool l_bMute = m_pCallContext->GetMuteStatus();
    if (l_bMute) {
        m_log.Info("[UpdateHeadsetState]Updating mute state based on SP");
    }
    const CallSummary l_calls(m_pCallContext->GetCalls());
    const bool l_bRinger = l_calls.incoming && !m_bDndStatus;
    if (!m_pHeadsetController ||
        !m_pHeadsetController->UpdateHeadsetState(this, nullptr, l_calls.OffHook(), l_calls.held, l_bRinger, l_bMute)) {
        m_log.Info("[UpdateHeadsetState]Headset state is not updated");
        return;
    }
    m_log.Info(Concat("[UpdateHeadsetState]Headset state is updated with OffHook:[", OneOrZero(l_calls.OffHook()),
                      "], Hold:[", OneOrZero(l_calls.held), "], Ringer:[", OneOrZero(l_bRinger), "], Mute:[",
                      OneOrZero(l_bMute), "]"));
}

void CSoftphoneEventHandler::UpdateBLState(bool f_bIMNotification) {
    if (!m_pBLController) {
        m_log.Error("BL Controller instance is invalid...");
        return;
    }
    SoftphoneStateInfo l_state = DeriveBLCallState(CallSummary(m_pCallContext->GetCalls()));
    l_state.softphoneName = m_stSoftphoneInfo.SoftphoneName;
    l_state.presence = m_strPresence;
    l_state.imNotification = f_bIMNotification;
    l_state.presenting = m_bPresenting;
    m_log.Info(Concat("[UpdateBLState]Update Final State For Busy Light with Call State:[",
                      std::to_string(static_cast<int>(l_state.callState)), "], Softphone Name:[", l_state.softphoneName,
                      "]"));
    m_pBLController->HandleStateInfo(l_state);
}

SoftphoneStateInfo CSoftphoneEventHandler::DeriveBLCallState(const CallSummary& f_calls) const {
    const struct {
        bool applies;
        BLCallState state;
        const char* text;
    } l_rules[] = {
        {f_calls.incoming && f_calls.active, BLCallState::CALL_INCOMING_ACTIVE, "[DeriveBLCallState]Active Incoming"},
        {f_calls.incoming, BLCallState::CALL_INCOMING, "[DeriveBLCallState]Incoming Call"},
        {f_calls.outgoing, BLCallState::CALL_OUTGOING, "[DeriveBLCallState]Outgoing Call"},
        {f_calls.active && f_calls.held, BLCallState::CALL_ACTIVE_HOLD, "[DeriveBLCallState]Active Hold"},
        {f_calls.active, BLCallState::CALL_ACTIVE, "[DeriveBLCallState]Active Call"},
        {f_calls.held, BLCallState::CALL_HOLD, "[DeriveBLCallState]Hold Call"},
    };
    SoftphoneStateInfo l_state;
    for (const auto& l_rule : l_rules) {
        if (l_rule.applies) {
            m_log.Info(l_rule.text);
            l_state.callState = l_rule.state;
            break;
        }
    }
    return l_state;
}

}  // namespace wendle
