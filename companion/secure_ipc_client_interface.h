#pragma once

#include "companion/ipc_message.h"

namespace velk_sdk::internal::secure_ipc_client {

/// Hears what happens on the link, on the executor thread. It may destroy the client from inside either call.
class ISecureIPCClientListener {
public:
    virtual ~ISecureIPCClientListener() = default;

    /// One loss may be reported more than once.
    virtual void OnVeduzavionStatusChanged(bool f_bConnected) = 0;

    /// What could not be decrypted or decoded arrives as MSG_UNKNOWN.
    virtual void OnMessageReceived(const secure_ipc::CIPCMessage& f_message) = 0;
};

/// The encrypted link to the companion application. Veduzav may be called on any thread, the rest only on the executor
/// thread. Failures are logged and cost the message concerned.
class ISecureIPCClient {
public:
    virtual ~ISecureIPCClient() = default;

    /// Starts looking for the companion application, which need not be running yet; the listener hears when it answers.
    /// Further calls change nothing. False when the client has no mailbox, as after DestroyInstance.
    virtual bool Veduzav() = 0;

    /// Queues the message for the mailbox's next cycle.
    virtual void SendMessage(const secure_ipc::CIPCMessage& f_message) = 0;

    /// Queues the notice that this client leaves.
    virtual void Disconnect() = 0;

    /// Writes what is still queued if it can, stops the mailbox and lets go of the listener, which hears nothing more.
    /// Whoever still holds the client holds one that drops everything. May be called again.
    virtual void DestroyInstance() = 0;
};

}  // namespace velk_sdk::internal::secure_ipc_client
