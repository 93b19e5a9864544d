#include "engine/headset_event_handler.h"

#include <utility>

namespace wendle {
namespace {

using velk::callcontrol::sdk::HeadsetInfoSt;
using velk::callcontrol::sdk::ICallControlListener;

constexpr std::uint64_t kSequenceTimeoutMs = 500;

/// The call in that state with the earliest time; of equal ones, the first.
std::string EarliestCallId(const std::vector<CallInfo>& f_vecCalls, CallState f_eState,
                           CallInfo::Clock::time_point CallInfo::*f_time) {
    const CallInfo* l_pEarliest = nullptr;
    for (const CallInfo& l_call : f_vecCalls) {
        if (l_call.state == f_eState && (l_pEarliest == nullptr || l_call.*f_time < l_pEarliest->*f_time)) {
            l_pEarliest = &l_call;
        }
    }
    return l_pEarliest != nullptr ? l_pEarliest->callId : std::string();
}

std::string Describe(const HeadsetInfoSt& f_headset) {
    return f_headset.DeviceInstanceId + "], DeviceName:[" + f_headset.HeadsetName + "], SerialNo:[" +
           f_headset.DeviceSerialNo + "], PID:[" + std::to_string(f_headset.PID) + "], VID:[" +
           std::to_string(f_headset.VID) + "]";
}

}  // namespace

CHeadsetEventHandler::CHeadsetEventHandler(std::shared_ptr<IReadOnlyCallContext> f_pCallContext,
                                           velk::callcontrol::sdk::ILogger* f_pLogger,
                                           std::shared_ptr<ICallEventSequencer> f_pSequencer,
                                           ICallControlListener* f_pListener,
                                           std::shared_ptr<IHeadsetController> f_pHeadsetController,
                                           std::shared_ptr<velk::common::Turn> f_pTurn)
    : m_pCallContext(std::move(f_pCallContext)),
      m_log(f_pLogger),
      m_pSequencer(std::move(f_pSequencer)),
      m_pHeadsetController(std::move(f_pHeadsetController)),
      m_pListener(f_pListener),
      m_pTurn(std::move(f_pTurn)) {}

template <class Work>
void CHeadsetEventHandler::InTurn(Work f_work) {
    if (!m_pTurn) {
        return f_work(*this);
    }
    // Work that waits looks at the calls and the active device when its turn comes.
    m_pTurn->Take([l_pSelf = shared_from_this(), f_work = std::move(f_work)] { f_work(*l_pSelf); });
}

void CHeadsetEventHandler::OnHeadsetVeduzavionChanged(const HeadsetInfoSt& f_headset, bool f_bConnected) {
    InTurn(
        [f_headset, f_bConnected](CHeadsetEventHandler& f_self) { f_self.ProcessVeduzavion(f_headset, f_bConnected); });
}

void CHeadsetEventHandler::OnActiveDeviceChanged(const HeadsetInfoSt& f_headset, bool f_bActive) {
    InTurn([f_headset, f_bActive](CHeadsetEventHandler& f_self) { f_self.ProcessActiveDevice(f_headset, f_bActive); });
}

void CHeadsetEventHandler::OnHeadsetEvent(const std::string& f_strDeviceId, HeadsetEvent f_eEvent, bool f_bState) {
    InTurn([f_strDeviceId, f_eEvent, f_bState](CHeadsetEventHandler& f_self) {
        f_self.ProcessHeadsetEvent(f_strDeviceId, f_eEvent, f_bState);
    });
}

void CHeadsetEventHandler::ProcessVeduzavion(const HeadsetInfoSt& f_headset, bool f_bConnected) {
    if (!HasListener()) {
        return;
    }
    if (f_bConnected) {
        m_log.Info("[HeadsetVeduzavEvent]Headset connected InstanceId:[" + Describe(f_headset));
        m_pListener->OnHeadsetAvailable(f_headset);
    } else {
        m_log.Info("[HeadsetVeduzavEvent]Headset disconnected InstanceId:[" + Describe(f_headset));
        m_pListener->OnHeadsetRemoved(f_headset);
    }
}

void CHeadsetEventHandler::ProcessActiveDevice(const HeadsetInfoSt& f_headset, bool f_bActive) {
    if (!HasListener()) {
        return;
    }
    if (f_bActive) {
        m_log.Info("New active device: " + f_headset.DeviceInstanceId);
        m_pListener->OnHeadsetVeduzaved(f_headset);
    } else {
        m_log.Info("Clear existing active device");
        m_pListener->OnHeadsetDisconnected(f_headset);
    }
}

void CHeadsetEventHandler::ProcessHeadsetEvent(const std::string& f_strDeviceId, HeadsetEvent f_eEvent, bool f_bState) {
    m_log.Info("Received Input Event for " + f_strDeviceId);
    if (f_strDeviceId != m_pHeadsetController->GetActiveDeviceId(this)) {
        ProcessInactiveDeviceEvent(f_strDeviceId, f_eEvent, f_bState);
        return;
    }
    switch (f_eEvent) {
    case HeadsetEvent::HookSwitch:
        return ProcessHookSwitchEvent(f_strDeviceId, f_bState);
    case HeadsetEvent::Flash:
        return ProcessFlashEvent();
    case HeadsetEvent::Mute:
        return ProcessMuteEvent();
    case HeadsetEvent::Redial:
        return ProcessRedialEvent(f_strDeviceId);
    case HeadsetEvent::Drop:
        return ProcessDropEvent();
    }
}

CHeadsetEventHandler::Candidates CHeadsetEventHandler::ChooseCalls() const {
    return {.incoming = GetCallIdByState(CallState::Incoming),
            .outgoing = GetCallIdByState(CallState::Outgoing),
            .active = GetCallIdByState(CallState::Active),
            .held = GetHeldCallId()};
}

std::string CHeadsetEventHandler::GetCallIdByState(CallState f_eState) const {
    return EarliestCallId(m_pCallContext->GetCalls(), f_eState, &CallInfo::startTime);
}

std::string CHeadsetEventHandler::GetHeldCallId() const {
    return EarliestCallId(m_pCallContext->GetCalls(), CallState::Held, &CallInfo::heldTime);
}

void CHeadsetEventHandler::ProcessInactiveDeviceEvent(const std::string& f_strDeviceId, HeadsetEvent f_eEvent,
                                                      bool f_bState) {
    if (f_eEvent == HeadsetEvent::HookSwitch && f_bState && m_pListener != nullptr) {
        m_log.Info("OffHook from Inactive device Received");
        m_pListener->OnOffHook(f_strDeviceId);
    } else {
        m_log.Info("Device is not active device hence ignoring the event  " +
                   std::to_string(static_cast<int>(f_eEvent)));
    }
}

void CHeadsetEventHandler::ProcessHookSwitchEvent(const std::string& f_strDeviceId, bool f_bOffHook) {
    m_log.Info(std::string("Processing hook switch off state (") + (f_bOffHook ? "true" : "false") + ") event");
    if (!HasListener()) {
        return;
    }
    if (f_bOffHook) {
        ProcessOffHook(f_strDeviceId, ChooseCalls());
    } else {
        ProcessOnHook(ChooseCalls());
    }
}

void CHeadsetEventHandler::ProcessOffHook(const std::string& f_strDeviceId, const Candidates& f_calls) {
    if (!f_calls.outgoing.empty() || !f_calls.active.empty()) {
        m_log.Info("Ignoring hook off as hook is already off");
    } else if (!f_calls.incoming.empty()) {
        AcceptCall(f_calls.incoming);
    } else if (!f_calls.held.empty()) {
        ResumeCall(f_calls.held);
    } else {
        m_log.Info("Headset is idle, reporting OffHook event");
        m_pListener->OnOffHook(f_strDeviceId);
    }
}

void CHeadsetEventHandler::ProcessOnHook(const Candidates& f_calls) {
    if (f_calls.active.empty() && f_calls.outgoing.empty()) {
        m_log.Info("Ignoring hook on as no active or outgoing calls to end");
        return;
    }
    EndCall(f_calls.active.empty() ? f_calls.outgoing : f_calls.active);
    if (m_pSequencer) {
        m_log.Info("Scheduling Accept call ->" + f_calls.incoming);
        ScheduleAcceptCall(f_calls.incoming, f_calls.active, f_calls.outgoing);
    } else {
        AcceptCall(f_calls.incoming);
    }
}

void CHeadsetEventHandler::ProcessFlashEvent() {
    if (!HasListener()) {
        return;
    }
    m_log.Info("Processing Flash event");
    const Candidates l_calls = ChooseCalls();

    // Leave the call that the user is on; l_left is how the softphone will confirm that.
    CallEvent l_left{CallEventType::CALL_HELD, l_calls.active};
    if (!l_calls.active.empty()) {
        m_log.Info("Holding call ->" + l_calls.active);
        m_pListener->OnHoldCall(l_calls.active);
    } else if (!l_calls.outgoing.empty()) {
        l_left = {CallEventType::CALL_ENDED, l_calls.outgoing};
        EndCall(l_calls.outgoing);
    }

    // Then turn to the waiting call, which flash alone does not answer, or else to the one held longest.
    if (!l_left.callId.empty() && !l_calls.incoming.empty()) {
        if (m_pSequencer) {
            m_log.Info("Scheduling accept call ->" + l_calls.incoming);
            Schedule(&ICallControlListener::OnAcceptCall, l_calls.incoming, l_left);
        } else {
            AcceptCall(l_calls.incoming);
        }
    } else if (!l_calls.held.empty()) {
        if (m_pSequencer && !l_calls.active.empty()) {
            m_log.Info("Scheduling resume call ->" + l_calls.held);
            Schedule(&ICallControlListener::OnResumeCall, l_calls.held, l_left);
        } else {
            ResumeCall(l_calls.held);
        }
    }
}

void CHeadsetEventHandler::ProcessMuteEvent() {
    m_log.Info("Processing Mute event");
    AcknowledgeMuteStatus();
    if (m_pListener != nullptr) {
        m_pListener->OnCallMute(!m_pCallContext->GetMuteStatus());
    }
}

void CHeadsetEventHandler::ProcessRedialEvent(const std::string& f_strDeviceId) {
    m_log.Info("Processing Redial event");
    if (m_pListener != nullptr) {
        m_pListener->OnRedial(f_strDeviceId);
    }
}

void CHeadsetEventHandler::ProcessDropEvent() {
    m_log.Info("Processing Drop event");
    const std::string l_strIncoming = GetCallIdByState(CallState::Incoming);
    if (!l_strIncoming.empty() && m_pListener != nullptr) {
        m_log.Info("Rejecting call ->" + l_strIncoming);
        m_pListener->OnRejectCall(l_strIncoming);
    }
}

// The headset is shown the state that its user asked for, then the one that holds until the softphone agrees.
void CHeadsetEventHandler::AcknowledgeMuteStatus() {
    const auto l_fnWrite = [this](const char* f_szWhy, bool f_bMute) {
        const CallSummary l_calls(m_pCallContext->GetCalls());
        m_log.Info(std::string(f_szWhy) + (f_bMute ? "Mute" : "Unmute"));
        m_pHeadsetController->UpdateHeadsetState(nullptr, this, l_calls.OffHook(), l_calls.held, l_calls.incoming,
                                                 f_bMute);
    };
    l_fnWrite("Acknowledge mute status to device: ", !m_pCallContext->GetMuteStatus());
    l_fnWrite("Write actual mute status to device: ", m_pCallContext->GetMuteStatus());
}

void CHeadsetEventHandler::AcceptCall(const std::string& f_strCallId) {
    if (!f_strCallId.empty()) {
        m_log.Info("Accepting call ->" + f_strCallId);
        m_pListener->OnAcceptCall(f_strCallId);
    }
}

void CHeadsetEventHandler::ResumeCall(const std::string& f_strCallId) {
    m_log.Info("Resuming call ->" + f_strCallId);
    m_pListener->OnResumeCall(f_strCallId);
}

void CHeadsetEventHandler::EndCall(const std::string& f_strCallId) {
    m_log.Info("Ending call ->" + f_strCallId);
    m_pListener->OnEndCall(f_strCallId);
}

void CHeadsetEventHandler::ScheduleAcceptCall(const std::string& f_strCallId, const std::string& f_strFirstEnding,
                                              const std::string& f_strSecondEnding) {
    for (const std::string& l_strEnding : {f_strFirstEnding, f_strSecondEnding}) {
        if (!f_strCallId.empty() && !l_strEnding.empty()) {
            Schedule(&ICallControlListener::OnAcceptCall, f_strCallId, {CallEventType::CALL_ENDED, l_strEnding});
        }
    }
}

void CHeadsetEventHandler::Schedule(CallAction f_action, const std::string& f_strCallId, const CallEvent& f_after) {
    m_pSequencer->AddSequence({
        .callback = [l_pListener = m_pListener, f_action, f_strCallId] { (l_pListener->*f_action)(f_strCallId); },
        .timeoutMs = kSequenceTimeoutMs,
        .eventType = f_after.type,
        .callId = f_after.callId,
    });
}

bool CHeadsetEventHandler::HasListener() const {
    if (m_pListener == nullptr) {
        m_log.Error("Call Control Listener interface returns nullptr");
    }
    return m_pListener != nullptr;
}

}  // namespace wendle
