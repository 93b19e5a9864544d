#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/periodic_worker.h"
#include "common/shared_segment.h"
#include "companion/mailbox_layout.h"
#include "companion/secure_ipc_logger.h"
#include "companion/secure_ipc_shared_mem_lock.h"
#include "companion/secure_ipc_task_executor.h"
#include "companion/shared_mem_ipc_client_interface.h"

namespace velk_sdk::internal::secure_ipc_client::shared_mem {

/// The client's side of the mailbox. A receive thread visits the segment once per cycle: it asks for a connection,
/// writes the queued payloads and takes those addressed to this client. After a loss it asks again by itself.
class CSharedMemIPCClient final : public ISharedMemIPCClient {
public:
    /// Opens or creates the lock object; the segment is left alone until the first cycle.
    CSharedMemIPCClient(std::weak_ptr<ISharedMemIPCClientListener> f_pListener,
                        std::shared_ptr<secure_ipc::ISecureIPCLogger> f_pLogger,
                        std::shared_ptr<secure_ipc::ISecureIPCTaskExecutor> f_pTaskExecutor,
                        MailboxTiming f_timing = {});

    /// Stops the thread, then makes one short attempt to write what is still queued.
    ~CSharedMemIPCClient() override;

    bool Init(const secure_ipc::Bytes& f_vecClientId) override;
    bool SendMessage(const secure_ipc::Bytes& f_vecPayload) override;
    void Disconnect() override;

    /// One visit to the segment, as the receive thread makes it. Never call it from two threads at once.
    void RunCycle();

private:
    bool OpenSharedMemory();
    bool MapSegment();
    bool IsServerAlive() const;
    bool RunLocked(const std::function<void()>& f_work);
    void RequestConnection();
    void OnServerDisconnect();
    void MakeLastAttempt();
    bool HasQueuedMessages();

    // Under the named lock.
    void ReadServerDataFromSharedMemory();
    void RefreshClientEntry();
    void WriteQueuedMessages();
    void SendDataToServer(const MessageSlot& f_record);
    std::vector<MessageSlot> TakeOwnSlots();
    void ProcessServerMessages(const std::vector<MessageSlot>& f_vecSlots);

    void OnServerConnect(const std::string& f_strAnswer);
    void PostStatus(bool f_bConnected, int f_nServerProtocolVersion = 0);
    void Post(std::function<void(ISharedMemIPCClientListener&)> f_call);

    const std::weak_ptr<ISharedMemIPCClientListener> m_pListener;
    const std::shared_ptr<secure_ipc::ISecureIPCLogger> m_pLogger;
    const std::shared_ptr<secure_ipc::ISecureIPCTaskExecutor> m_pTaskExecutor;
    const MailboxTiming m_timing;
    PeerId m_clientId{};

    std::mutex m_queueMutex;
    std::vector<MessageSlot> m_vecOutgoing;

    // These belong to the receive thread while it runs.
    secure_ipc::CSecureIPCSharedMemLock m_lock;
    std::optional<velk::common::CSharedSegment> m_segment;
    MailboxSegment* m_pClientSharedData = nullptr;
    bool m_bRequestSent = false;  ///< A connection request was queued since the segment appeared.
    bool m_bListed = false;       ///< The client table has listed this client since its last request.
    bool m_bConnected = false;

    std::optional<velk::common::CPeriodicWorker> m_receiveThread;
};

}  // namespace velk_sdk::internal::secure_ipc_client::shared_mem
