#pragma once

#include <velk/softphone.h>

#include <memory>
#include <mutex>
#include <string>

#include "common/host_log.h"

namespace wendle {

/// The handler that a softphone holds: it moves each call onto the executor thread, where the inner handler carries it
/// out. Any thread may call it, also while it is being reset. Without an inner handler it does nothing.
class CSoftphoneEventHandlerExecutor final : public velk::callcontrol::sdk::ISoftphoneEventHandler {
public:
    /// The logger hears of events that fail.
    CSoftphoneEventHandlerExecutor(std::shared_ptr<ISoftphoneEventHandler> f_pInner,
                                   velk::callcontrol::sdk::ILogger* f_pLogger);

    /// The inner handler's reset is the last call that it gets.
    void ResetSoftphoneHandler() override;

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
    void PostLocked(std::shared_ptr<ISoftphoneEventHandler> f_pInner, Operation f_operation,
                    const Arguments&... f_arguments);

    const velk::common::HostLog m_log;
    std::mutex m_mutex;
    std::shared_ptr<ISoftphoneEventHandler> m_pInner;
};

}  // namespace wendle
