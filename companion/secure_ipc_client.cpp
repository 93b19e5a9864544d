#include "companion/secure_ipc_client.h"

#include <boost/uuid/random_generator.hpp>
#include <string>
#include <utility>

#include "common/process_instance.h"
#include "companion/shared_mem_ipc_client.h"

namespace velk_sdk::internal::secure_ipc_client {

using namespace secure_ipc;

namespace {

// What changed from one protocol version to the next.
constexpr int kVersionWithCommonKey = 1;
constexpr int kFirstVersionWithTag = 3;
constexpr int kFirstVersionWithUserStatus = 4;  // presenting, instant message, presence, do not disturb

velk::common::ProcessInstance<CSecureIPCClient> s_instance;

Bytes MakeClientId() {
    const boost::uuids::uuid l_uuid = boost::uuids::random_generator()();
    return {l_uuid.begin(), l_uuid.end()};
}

}  // namespace

std::shared_ptr<CSecureIPCClient> CSecureIPCClient::GetInstance(std::shared_ptr<ISecureIPCClientListener> f_pListener,
                                                                std::shared_ptr<ISecureIPCLogger> f_pLogger,
                                                                std::shared_ptr<ISecureIPCTaskExecutor> f_pTaskExecutor,
                                                                const shared_mem::MailboxTiming& f_timing) {
    return s_instance.GetOrCreate([&] {
        // The mailbox holds the client weakly, so it can be made only once the client has an owner.
        std::shared_ptr<CSecureIPCClient> l_pClient(new CSecureIPCClient(std::move(f_pListener), f_pLogger));
        l_pClient->m_pMailbox = std::make_unique<shared_mem::CSharedMemIPCClient>(l_pClient, std::move(f_pLogger),
                                                                                  std::move(f_pTaskExecutor), f_timing);
        return l_pClient;
    });
}

void CSecureIPCClient::StepDown() {
    s_instance.Forget(*this);
}

CSecureIPCClient::CSecureIPCClient(std::shared_ptr<ISecureIPCClientListener> f_pListener,
                                   std::shared_ptr<ISecureIPCLogger> f_pLogger)
    : m_pListener(std::move(f_pListener)), m_pLogger(std::move(f_pLogger)), m_vecClientId(MakeClientId()) {
    m_pLogger->Log(LogLevel::Info, "Secure IPC client constructor");
    m_pCodec = std::make_unique<CJsonMessageUtil>(m_pLogger.get());
}

bool CSecureIPCClient::Veduzav() {
    const std::lock_guard l_lock(m_mailboxMutex);
    if (!m_pMailbox) {
        m_pLogger->Log(LogLevel::Debug, "[CSecureIPCClient]Shared memory is not available. Unable to connect");
        return false;
    }
    return m_pMailbox->Init(m_vecClientId);
}

void CSecureIPCClient::SendMessage(const CIPCMessage& f_message) {
    if (!m_pCryptor) {
        m_pLogger->Log(LogLevel::Error, "Ignoring message since no valid encryptor engine found");
        return;
    }
    if (m_nServerProtocolVersion < kFirstVersionWithUserStatus && f_message.MessageType >= MSG_SP_PRESENTING_STATUS) {
        m_pLogger->Log(LogLevel::Info, "Server protocol version " + std::to_string(m_nServerProtocolVersion) +
                                           " does not support messages for" +
                                           m_pCodec->GetMessageTypeName(f_message.MessageType) + ", hence ignoring");
        return;
    }

    const Bytes l_vecPayload = m_pCryptor->Encrypt(ToBytes(m_pCodec->MessageToJsonStr(f_message)));
    if (l_vecPayload.empty()) {
        m_pLogger->Log(LogLevel::Error, "[CSecureIPCClient]Unable to encrypt " +
                                            m_pCodec->GetMessageTypeName(f_message.MessageType) + ", hence ignoring");
    } else if (!m_pMailbox) {
        m_pLogger->Log(LogLevel::Debug, "[CSecureIPCClient]Unable to send message as shared memory is not present");
    } else {
        m_pMailbox->SendMessage(l_vecPayload);
    }
}

void CSecureIPCClient::Disconnect() {
    if (!m_pMailbox) {
        m_pLogger->Log(LogLevel::Debug, "[CSecureIPCClient]Shared memory is not available. Unable to disconnect");
        return;
    }
    m_pMailbox->Disconnect();
}

void CSecureIPCClient::DestroyInstance() {
    m_pLogger->Log(LogLevel::Debug, "[CSecureIPCClient] DestroyInstance");

    // Either may hold the last reference to this object, so they are let go on the way out, after the mutex.
    const std::shared_ptr<ISecureIPCClientListener> l_pListener = std::move(m_pListener);
    const std::shared_ptr<CSecureIPCClient> l_pSelf = s_instance.Forget(*this);

    const std::lock_guard l_lock(m_mailboxMutex);
    m_pLogger->Log(LogLevel::Debug, "[CSecureIPCClient] CSharedMemClient reset");
    m_pMailbox.reset();
    m_pLogger->Log(LogLevel::Debug, "[CSecureIPCClient] CJsonMessageUtil reset");
    m_pCodec.reset();
    m_pLogger->Log(LogLevel::Debug, "[CSecureIPCClient] Reset cryptor engine");
    m_pCryptor.reset();
    m_pLogger->Log(LogLevel::Debug, "CSecureIPCClient reset");
    m_pLogger->Log(LogLevel::Debug, "[CSecureIPCClient] DestroyInstance completed");
}

void CSecureIPCClient::OnVeduzavionStatusChanged(bool f_bConnected, int f_nServerProtocolVersion) {
    // A copy, because the listener may call DestroyInstance. There is none for a task that was queued behind that call.
    const std::shared_ptr<ISecureIPCClientListener> l_pListener = m_pListener;
    if (!l_pListener) {
        return;
    }

    m_pLogger->Log(LogLevel::Info, "[CSecureIPCClient]connection status changed: " + std::to_string(f_bConnected));
    m_nServerProtocolVersion = f_nServerProtocolVersion;
    if (f_bConnected) {
        m_pLogger->Log(LogLevel::Info, "[CSecureIPCClient]Create cryptor engine based on server connected version: " +
                                           std::to_string(f_nServerProtocolVersion));
        const Bytes l_vecKeyMaterial = f_nServerProtocolVersion == kVersionWithCommonKey ? Bytes() : m_vecClientId;
        const bool l_bAppendTag = f_nServerProtocolVersion >= kFirstVersionWithTag;
        m_pCryptor = std::make_unique<CCryptor>(l_vecKeyMaterial, l_bAppendTag, m_pLogger.get());
    }
    l_pListener->OnVeduzavionStatusChanged(f_bConnected);
}

void CSecureIPCClient::OnDataReceived(const Bytes& f_vecPayload) {
    const std::shared_ptr<ISecureIPCClientListener> l_pListener = m_pListener;
    if (!l_pListener) {
        return;
    }
    if (!m_pCryptor) {
        m_pLogger->Log(LogLevel::Error, "Ignoring message since no valid decryptor engine found");
        return;
    }

    m_pLogger->Log(LogLevel::Info, "[CSecureIPCClient]Message from server");
    const Bytes l_vecPlain = m_pCryptor->Decrypt(f_vecPayload);
    l_pListener->OnMessageReceived(m_pCodec->JsonStrToMessage({l_vecPlain.begin(), l_vecPlain.end()}));
}

}  // namespace velk_sdk::internal::secure_ipc_client
