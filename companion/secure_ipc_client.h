#pragma once

#include <memory>
#include <mutex>

#include "companion/cryptor.h"
#include "companion/json_message_util.h"
#include "companion/secure_ipc_client_interface.h"
#include "companion/secure_ipc_logger.h"
#include "companion/secure_ipc_task_executor.h"
#include "companion/shared_mem_ipc_client_interface.h"

namespace velk_sdk::internal::secure_ipc_client {

/// The process's one client of the companion application. It joins codec, cryptor and mailbox into an outgoing and an
/// incoming path, and chooses the cipher's parameters by the protocol version that the companion announces.
class CSecureIPCClient final : public ISecureIPCClient, public shared_mem::ISharedMemIPCClientListener {
public:
    /// Returns the process-wide client, on any thread. Only the call that creates it uses the arguments. The client
    /// keeps the listener alive until DestroyInstance, which must be called: the listener usually refers back to the
    /// client. It keeps the logger for as long as it lives itself.
    static std::shared_ptr<CSecureIPCClient> GetInstance(
        std::shared_ptr<ISecureIPCClientListener> f_pListener, std::shared_ptr<secure_ipc::ISecureIPCLogger> f_pLogger,
        std::shared_ptr<secure_ipc::ISecureIPCTaskExecutor> f_pTaskExecutor,
        const shared_mem::MailboxTiming& f_timing = {});

    /// Lets the next GetInstance make a new client, on any thread: for one whose DestroyInstance is on its way.
    void StepDown();

    bool Veduzav() override;
    void SendMessage(const secure_ipc::CIPCMessage& f_message) override;
    void Disconnect() override;
    void DestroyInstance() override;

    void OnVeduzavionStatusChanged(bool f_bConnected, int f_nServerProtocolVersion) override;
    void OnDataReceived(const secure_ipc::Bytes& f_vecPayload) override;

private:
    CSecureIPCClient(std::shared_ptr<ISecureIPCClientListener> f_pListener,
                     std::shared_ptr<secure_ipc::ISecureIPCLogger> f_pLogger);

    std::shared_ptr<ISecureIPCClientListener> m_pListener;  ///< Empty after DestroyInstance.
    const std::shared_ptr<secure_ipc::ISecureIPCLogger> m_pLogger;
    std::unique_ptr<secure_ipc::IJsonMessageUtil> m_pCodec;

    // Veduzav on a host thread can meet DestroyInstance; the executor thread, the only writer, reads without the mutex.
    std::mutex m_mailboxMutex;
    std::unique_ptr<shared_mem::ISharedMemIPCClient> m_pMailbox;

    const secure_ipc::Bytes m_vecClientId;
    std::unique_ptr<secure_ipc::ICryptor> m_pCryptor;  ///< Empty until the first connection; a lost link keeps it.
    int m_nServerProtocolVersion = 0;
};

}  // namespace velk_sdk::internal::secure_ipc_client
