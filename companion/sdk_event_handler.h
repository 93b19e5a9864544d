#pragma once

#include <velk/listeners.h>

#include <functional>
#include <mutex>

#include "common/host_log.h"
#include "companion/secure_ipc_client_interface.h"

namespace wendle {

/// The companion road's incoming half: turns the companion application's messages into calls of the host's listener and
/// drives the login state of the softphone handler through two callbacks. It runs on the executor thread.
class CSDKEventHandler final : public velk_sdk::internal::secure_ipc_client::ISecureIPCClientListener {
public:
    using Callback = std::function<void(bool)>;

    /// The listener may be null.
    CSDKEventHandler(velk::callcontrol::sdk::ILogger* f_pLogger,
                     velk::callcontrol::sdk::ICallControlListener* f_pListener);

    /// Called with every change of the link. Both setters may be called on any thread; a change that came before is not
    /// repeated, so set them before the client's Veduzav.
    void SetSdkVeduzavionCallback(Callback f_fnCallback);

    /// Called with each login status that the companion application reports, and with false when the link is lost.
    void SetSdkDisconnectionCallback(Callback f_fnCallback);

    void OnVeduzavionStatusChanged(bool f_bConnected) override;
    void OnMessageReceived(const velk_sdk::internal::secure_ipc::CIPCMessage& f_message) override;

private:
    void ProcessMessage(const velk_sdk::internal::secure_ipc::CIPCMessage& f_message);
    void ReportLoggedIn(bool f_bLoggedIn);
    Callback CopyOf(const Callback& f_fnCallback);

    const velk::common::HostLog m_log;
    velk::callcontrol::sdk::ICallControlListener* const m_pListener;

    std::mutex m_callbackMutex;
    Callback SdkVeduzavionCallback;
    Callback m_fnSdkDisconnectionCallback;
};

}  // namespace wendle
