#pragma once

#include <velk/softphone.h>

#include <memory>
#include <mutex>
#include <string>

#include "common/host_log.h"
#include "common/turn.h"

namespace wendle {

/// The handler that a softphone holds: it moves each call onto the executor thread, where the inner handler carries it
/// out. Any thread may call it, also while it is being reset. Without an inner handler it does nothing.
///
/// On the executor each event takes the engine's turn through a share of the decorator's own: one that the executor
/// reaches while other work is suspended in a listener call waits for that work. The reset closes the share.
class CSoftphoneEventHandlerExecutor final : public velk::callcontrol::sdk::ISoftphoneEventHandler {
public:
    /// The logger hears of events that fail or are dropped.
    CSoftphoneEventHandlerExecutor(std::shared_ptr<ISoftphoneEventHandler> f_pInner,
                                   velk::callcontrol::sdk::ILogger* f_pLogger);

    /// The inner handler's reset is the last call that it gets. It does not wait for the turn: it comes with the
    /// destruction of the instance, which cannot wait for the operation that it may interrupt. What waits then is not
    /// run behind the reset: the end of a call still runs before it, so that the call's details are not lost and its
    /// call leaves the devices; everything else is dropped, since it would put a softphone that is going back on them.
    void ResetSoftphoneHandler() override;

    /// Carries out the reset now if its task has not run yet, or is suspended in a listener call that the end of a call
    /// made: for the instance's reset, which must come after all of the handler's work, whichever of the two the
    /// executor reaches first. On the executor's thread, after the reset.
    void FinishReset();

    void SendLoginEvent() override;
    void SendLogoutEvent() override;
    void SendOutgoingCallEvent(const std::string& f_strCallId) override;
    void SendIncomingCallEvent(const std::string& f_strCallId) override;
    void SendActiveCallEvent(const std::string& f_strCallId) override;
    void SendHoldCallEvent(const std::string& f_strCallId) override;
    void SendEndCallEvent(const std::string& f_strCallId) override;
    void SendActiveDeviceChanged(bool f_bSupported, const std::string& f_strDeviceInstanceId) override;
    void SendMuteStatus(bool f_bMute) override;
    void RequestSystemInformation() override;
    void SetPresentingStatus(bool f_bPresenting) override;
    void SetIMNotificationEvent() override;
    void SetPresenceStatus(const std::string& f_strPresence) override;
    void SetDNDStatus(bool f_bDoNotDisturb) override;

private:
    template <class Operation, class... Arguments>
    void Forward(Operation f_operation, const Arguments&... f_arguments);

    /// Posts under the mutex, so that no call can slip into the queue behind the reset.
    template <class Operation, class... Arguments>
    void PostLocked(velk::common::Turn::IfClosed f_eIfClosed, Operation f_operation, const Arguments&... f_arguments);

    /// The inner handler that the reset has taken, until the reset's work runs.
    struct Retired {
        std::mutex mutex;
        std::shared_ptr<ISoftphoneEventHandler> pInner;
    };

    /// The reset's work, which the reset's task and the instance's reset both call: the second call finishes what the
    /// first has left.
    static void Retire(velk::common::Turn& f_turn, Retired& f_retired, const velk::common::HostLog& f_log);

    const velk::common::HostLog m_log;
    const std::shared_ptr<velk::common::Turn> m_pTurn;
    const std::shared_ptr<Retired> m_pRetired = std::make_shared<Retired>();
    std::mutex m_mutex;
    std::shared_ptr<ISoftphoneEventHandler> m_pInner;
};

}  // namespace wendle
