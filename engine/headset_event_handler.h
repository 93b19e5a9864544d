#pragma once

#include <velk/listeners.h>

#include <memory>
#include <string>

#include "common/host_log.h"
#include "common/turn.h"
#include "engine/call_context.h"
#include "engine/call_event_sequencer.h"
#include "headset/headset_controller_interface.h"

namespace wendle {

/// Turns what happens on the headsets into calls of one softphone's listener. It picks the call that a button applies
/// to, but only asks the softphone to act: the call list changes when the softphone reports back. Runs on the executor
/// thread.
///
/// Everything that it does takes the softphone's share of the engine's turn: a button and the news of a headset wait
/// while other work of the engine is suspended further up the stack, and are dropped once the softphone's instance has
/// been reset. The headset controller delivers them inside its own turn, so they normally run at once.
class CHeadsetEventHandler final : public IHeadsetEventListener,
                                   public std::enable_shared_from_this<CHeadsetEventHandler> {
public:
    /// Without a sequencer, the second step of a two-step action follows the first at once. With a turn, the handler
    /// must be owned by a shared pointer, which work that waits holds.
    CHeadsetEventHandler(std::shared_ptr<IReadOnlyCallContext> f_pCallContext,
                         velk::callcontrol::sdk::ILogger* f_pLogger, std::shared_ptr<ICallEventSequencer> f_pSequencer,
                         velk::callcontrol::sdk::ICallControlListener* f_pListener,
                         std::shared_ptr<IHeadsetController> f_pHeadsetController,
                         std::shared_ptr<velk::common::Turn> f_pTurn = nullptr);

    void OnHeadsetVeduzavionChanged(const velk::callcontrol::sdk::HeadsetInfoSt& f_headset, bool f_bConnected) override;
    void OnActiveDeviceChanged(const velk::callcontrol::sdk::HeadsetInfoSt& f_headset, bool f_bActive) override;
    void OnHeadsetEvent(const std::string& f_strDeviceId, HeadsetEvent f_eEvent, bool f_bState) override;

private:
    using CallAction = void (velk::callcontrol::sdk::ICallControlListener::*)(const std::string&);

    /// The call that a button would act on in each state; empty where there is none.
    struct Candidates {
        std::string incoming;
        std::string outgoing;
        std::string active;
        std::string held;
    };

    /// Runs the work in the softphone's turn, or at once without one.
    template <class Work>
    void InTurn(Work f_work);

    void ProcessVeduzavion(const velk::callcontrol::sdk::HeadsetInfoSt& f_headset, bool f_bConnected);
    void ProcessActiveDevice(const velk::callcontrol::sdk::HeadsetInfoSt& f_headset, bool f_bActive);
    void ProcessHeadsetEvent(const std::string& f_strDeviceId, HeadsetEvent f_eEvent, bool f_bState);
    Candidates ChooseCalls() const;
    std::string GetCallIdByState(CallState f_eState) const;
    std::string GetHeldCallId() const;

    void ProcessInactiveDeviceEvent(const std::string& f_strDeviceId, HeadsetEvent f_eEvent, bool f_bState);
    void ProcessHookSwitchEvent(const std::string& f_strDeviceId, bool f_bOffHook);
    void ProcessOffHook(const std::string& f_strDeviceId, const Candidates& f_calls);
    void ProcessOnHook(const Candidates& f_calls);
    void ProcessFlashEvent();
    void ProcessMuteEvent();
    void ProcessRedialEvent(const std::string& f_strDeviceId);
    void ProcessDropEvent();
    void AcknowledgeMuteStatus();

    void AcceptCall(const std::string& f_strCallId);
    void ResumeCall(const std::string& f_strCallId);
    void EndCall(const std::string& f_strCallId);
    void ScheduleAcceptCall(const std::string& f_strCallId, const std::string& f_strFirstEnding,
                            const std::string& f_strSecondEnding);
    void Schedule(CallAction f_action, const std::string& f_strCallId, const CallEvent& f_after);

    /// Logs an error when there is none.
    bool HasListener() const;

    const std::shared_ptr<IReadOnlyCallContext> m_pCallContext;
    const velk::common::HostLog m_log;
    const std::shared_ptr<ICallEventSequencer> m_pSequencer;
    const std::shared_ptr<IHeadsetController> m_pHeadsetController;
    velk::callcontrol::sdk::ICallControlListener* const m_pListener;
    const std::shared_ptr<velk::common::Turn> m_pTurn;
};

}  // namespace wendle
