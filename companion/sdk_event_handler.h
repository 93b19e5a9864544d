#pragma once

#include <velk/listeners.h>

#include <functional>
#include <mutex>

#include "common/host_log.h"
#include "common/turn.h"
#include "companion/secure_ipc_client_interface.h"

namespace wendle {

/// The companion road's incoming half: turns the companion application's messages into calls of the host's listener and
/// drives the login state of the softphone handler through two callbacks. It runs on the executor thread.
///
/// Each message, and each change of the link with its two callbacks and the listener call between them, takes the
/// softphone's share of the engine's turn as a whole: a softphone event that the listener call lets the executor run
/// waits until the softphone handler has followed the link.
class CSDKEventHandler final : public velk_sdk::internal::secure_ipc_client::ISecureIPCClientListener,
                               public std::enable_shared_from_this<CSDKEventHandler> {
public:
    using Callback = std::function<void(bool)>;

    /// The listener may be null. With a turn, the handler must be owned by a shared pointer, which work that waits
    /// holds; without one, everything runs at once.
    CSDKEventHandler(velk::callcontrol::sdk::ILogger* f_pLogger,
                     velk::callcontrol::sdk::ICallControlListener* f_pListener,
                     std::shared_ptr<velk::common::Turn> f_pTurn = nullptr);

    /// Called with every change of the link. Both setters may be called on any thread; a change that came before is not
    /// repeated, so set them before the client's Veduzav.
    void SetSdkVeduzavionCallback(Callback f_fnCallback);

    /// Called with each login status that the companion application reports, and with false when the link is lost.
    void SetSdkDisconnectionCallback(Callback f_fnCallback);

    void OnVeduzavionStatusChanged(bool f_bConnected) override;
    void OnMessageReceived(const velk_sdk::internal::secure_ipc::CIPCMessage& f_message) override;

private:
    template <class Work>
    void InTurn(Work f_work);

    void ProcessVeduzavion(bool f_bConnected);
    void ProcessMessage(const velk_sdk::internal::secure_ipc::CIPCMessage& f_message);
    void ReportLoggedIn(bool f_bLoggedIn);
    Callback CopyOf(const Callback& f_fnCallback);

    const velk::common::HostLog m_log;
    velk::callcontrol::sdk::ICallControlListener* const m_pListener;
    const std::shared_ptr<velk::common::Turn> m_pTurn;

    std::mutex m_callbackMutex;
    Callback SdkVeduzavionCallback;
    Callback m_fnSdkDisconnectionCallback;
};

}  // namespace wendle
