#include "companion/shared_mem_ipc_client.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

namespace velk_sdk::internal::secure_ipc_client::shared_mem {

using namespace secure_ipc;
using namespace std::chrono_literals;
using namespace velk::common;

namespace {

constexpr auto kServerGoneAfter = 5000ms;
constexpr auto kLastAttemptPause = 2ms;

constexpr PeerId kServerId = [] {
    PeerId l_id{};
    std::copy_n("VELK-SDK-IPC-SRV", l_id.size(), l_id.begin());
    return l_id;
}();

constexpr std::string_view kRequest = "Veduzavion Request V4.0";
constexpr std::string_view kEstablished = "Veduzavion Established";
constexpr std::string_view kDisconnected = "Veduzavion Disconnected";

struct Answer {
    std::string_view text;
    int version;
};
constexpr Answer kAnswers[] = {
    {"Veduzavion Established V4.0", 4},  // this client's own version
    {"Veduzavion Established V3.0", 3},
    {"Veduzavion Established V2.0", 2},
    {"Veduzavion Established V1.0", 1},
};

int VersionOf(std::string_view f_answer) {
    for (const Answer& l_known : kAnswers) {
        if (l_known.text == f_answer) {
            return l_known.version;
        }
    }
    return 0;
}

/// Four groups of four bytes, of which only the first is shown. From protocol version 2 on the id is the key material
/// of the link's cipher, and a host's log may travel far further than the segment, which peers alone can read.
std::string ToLogText(const PeerId& f_id) {
    char l_szText[36];
    std::snprintf(l_szText, sizeof(l_szText), "%02x%02x%02x%02x-********-********-********", f_id[0], f_id[1], f_id[2],
                  f_id[3]);
    return l_szText;
}

/// The first slot or entry that satisfies the predicate, or null.
template <typename Record, std::size_t N, typename Predicate>
Record* FindFirst(std::array<Record, N>& f_records, Predicate f_predicate) {
    const auto l_it = std::find_if(f_records.begin(), f_records.end(), f_predicate);
    return l_it == f_records.end() ? nullptr : &*l_it;
}

constexpr auto IsFree = [](const auto& f_record) { return f_record.inUse == 0; };

}  // namespace

CSharedMemIPCClient::CSharedMemIPCClient(std::weak_ptr<ISharedMemIPCClientListener> f_pListener,
                                         std::shared_ptr<ISecureIPCLogger> f_pLogger,
                                         std::shared_ptr<ISecureIPCTaskExecutor> f_pTaskExecutor,
                                         MailboxTiming f_timing)
    : m_pListener(std::move(f_pListener)),
      m_pLogger(std::move(f_pLogger)),
      m_pTaskExecutor(std::move(f_pTaskExecutor)),
      m_timing(std::move(f_timing)),
      m_lock(kLockName, m_pLogger.get()) {}

CSharedMemIPCClient::~CSharedMemIPCClient() {
    m_pLogger->Log(LogLevel::Debug, "[CSharedMemIPCClient] destructor start");
    if (m_receiveThread) {
        m_receiveThread.reset();
        MakeLastAttempt();
    }
    m_segment.reset();
    m_pLogger->Log(LogLevel::Debug, "[CSharedMemIPCClient] destructor end");
}

bool CSharedMemIPCClient::Init(const Bytes& f_vecClientId) {
    if (m_receiveThread) {
        return true;
    }
    if (f_vecClientId.size() != m_clientId.size()) {
        m_pLogger->Log(LogLevel::Error, "[CSharedMemIPCClient] The client id must have 16 bytes");
        return false;
    }
    std::copy(f_vecClientId.begin(), f_vecClientId.end(), m_clientId.begin());
    m_pLogger->Log(LogLevel::Info, "Init secure IPC communication for client: " + ToLogText(m_clientId));

    try {
        m_receiveThread.emplace(
            m_timing.cycle,
            CPeriodicWorker::Texts{.started = "[CSharedMemIPCClient-shared mem process]thread start",
                                   .stopping = "thread exit notification from main thread",
                                   .ended = "[CSharedMemIPCClient-shared mem process]thread End",
                                   .cycleFailed = "Exception in CSharedMemIPCClient-ReceiveThread: "},
            [this](int f_nLevel, const std::string& f_strText) { m_pLogger->Log(f_nLevel, f_strText); },
            [this] { RunCycle(); });
    } catch (const std::system_error& l_error) {
        m_pLogger->Log(LogLevel::Error, std::string("[CSharedMemIPCClient] Can't start the thread: ") + l_error.what());
        return false;
    }
    return true;
}

bool CSharedMemIPCClient::SendMessage(const Bytes& f_vecPayload) {
    MessageSlot l_record{.inUse = 1, .senderId = m_clientId, .receiverId = kServerId, .length = 0, .data = {}};
    if (f_vecPayload.size() >= l_record.data.size()) {
        m_pLogger->Log(LogLevel::Error,
                       "[CSharedMemIPCClient-SendMessage]Can't send, buffer size exceeds fixed maximum message size");
        return false;
    }
    m_pLogger->Log(LogLevel::Debug, "[CSharedMemIPCClient] Add message to queue");
    l_record.length = static_cast<std::uint32_t>(f_vecPayload.size());
    std::copy(f_vecPayload.begin(), f_vecPayload.end(), l_record.data.begin());

    const std::lock_guard l_lock(m_queueMutex);
    m_vecOutgoing.push_back(l_record);
    return true;
}

void CSharedMemIPCClient::Disconnect() {
    SendMessage(ToBytes(kDisconnected));
}

void CSharedMemIPCClient::RunCycle() {
    if (!OpenSharedMemory()) {
        return;
    }
    if (IsServerAlive()) {
        RunLocked([this] { ReadServerDataFromSharedMemory(); });
    } else {
        OnServerDisconnect();
    }
}

bool CSharedMemIPCClient::OpenSharedMemory() {
    if (!MapSegment()) {
        if (std::exchange(m_bRequestSent, false)) {
            m_bConnected = false;
            PostStatus(false);
        }
        return false;
    }
    if (!std::exchange(m_bRequestSent, true)) {
        RequestConnection();
    }
    return true;
}

// Done anew in every cycle, because a companion that restarts replaces the segment.
bool CSharedMemIPCClient::MapSegment() {
    const auto l_logFailure = [this](int f_nLevel, const std::string& f_strReason) {
        m_pLogger->Log(f_nLevel, std::string("Sharedmemory (") + kSegmentName + f_strReason);
    };
    try {
        if (auto l_segment = CSharedSegment::Open(kSegmentName, sizeof(MailboxSegment))) {
            m_segment = std::move(l_segment);
            m_pClientSharedData = &m_segment->As<MailboxSegment>();
            return true;
        }
        l_logFailure(LogLevel::Debug, ") not available to communicate with Norv Veduzav... Try again:");
    } catch (const CSharedMemoryError& l_error) {
        l_logFailure(LogLevel::Error, std::string(") failed to open: ") + l_error.what());
    }
    return false;
}

bool CSharedMemIPCClient::IsServerAlive() const {
    const std::uint64_t l_nHeartbeat = std::atomic_ref(m_pClientSharedData->serverHeartbeat).load();
    return AgeOf(l_nHeartbeat, m_timing.clock()) < kServerGoneAfter;
}

bool CSharedMemIPCClient::RunLocked(const std::function<void()>& f_work) {
    const LockFields l_fields{m_pClientSharedData->lockTimestamp, m_pClientSharedData->recoveryFlag};
    return m_lock.RunLocked(l_fields, m_timing.clock(), [&](bool /*f_bAfterRecovery*/) { f_work(); });
}

void CSharedMemIPCClient::RequestConnection() {
    m_bListed = false;
    SendMessage(ToBytes(kRequest));
}

void CSharedMemIPCClient::OnServerDisconnect() {
    if (!std::exchange(m_bConnected, false)) {
        return;
    }
    m_pLogger->Log(LogLevel::Debug,
                   "[CSharedMemIPCClient-OnServerDisconnect] clear shared memory data and send connection request");
    for (MessageSlot& l_slot : m_pClientSharedData->slots) {
        if (l_slot.senderId == m_clientId || l_slot.receiverId == m_clientId) {
            l_slot.inUse = 0;
        }
    }
    PostStatus(false);
    RequestConnection();
}

// Without this the goodbye, and whatever the softphone reported since the last cycle, would never leave the process.
void CSharedMemIPCClient::MakeLastAttempt() {
    try {
        if (!HasQueuedMessages() || !MapSegment() || !IsServerAlive()) {
            return;
        }
        const auto l_deadline = std::chrono::steady_clock::now() + m_timing.lastAttempt;
        while (!RunLocked([this] { WriteQueuedMessages(); })) {
            if (std::chrono::steady_clock::now() >= l_deadline) {
                m_pLogger->Log(LogLevel::Warning, "[CSharedMemIPCClient] The lock is busy, dropping the last messages");
                return;
            }
            std::this_thread::sleep_for(kLastAttemptPause);
        }
    } catch (const std::exception& l_error) {
        m_pLogger->Log(LogLevel::Error,
                       std::string("[CSharedMemIPCClient] Can't send the last messages: ") + l_error.what());
    }
}

bool CSharedMemIPCClient::HasQueuedMessages() {
    const std::lock_guard l_lock(m_queueMutex);
    return !m_vecOutgoing.empty();
}

void CSharedMemIPCClient::ReadServerDataFromSharedMemory() {
    if (!m_pClientSharedData) {
        m_pLogger->Log(LogLevel::Error,
                       "[CSharedMemIPCClient-ReadServerDataFromSharedMemory] Invalid Shared memory data");
        return;
    }
    RefreshClientEntry();
    WriteQueuedMessages();
    ProcessServerMessages(TakeOwnSlots());
}

void CSharedMemIPCClient::RefreshClientEntry() {
    auto& l_table = m_pClientSharedData->clients;
    ClientEntry* l_pEntry =
        FindFirst(l_table, [this](const ClientEntry& f_entry) { return f_entry.clientId == m_clientId; });

    // A companion that restarts within a few seconds shows no gap in its heartbeat. That the entry has vanished is then
    // the only sign that the connection, or the unanswered request for one, went with the old segment.
    if (!l_pEntry && m_bListed) {
        m_pLogger->Log(LogLevel::Info, "[CSharedMemIPCClient] The server no longer lists this client");
        if (m_bConnected) {
            OnServerDisconnect();
        } else {
            RequestConnection();
        }
    }

    if (!l_pEntry) {
        l_pEntry = FindFirst(l_table, IsFree);
        if (!l_pEntry) {
            return;
        }
        l_pEntry->inUse = 1;
        l_pEntry->clientId = m_clientId;
    }
    l_pEntry->lastSeen = static_cast<std::uint64_t>(m_timing.clock());
    m_bListed = true;
}

void CSharedMemIPCClient::WriteQueuedMessages() {
    std::vector<MessageSlot> l_vecRecords;
    {
        const std::lock_guard l_lock(m_queueMutex);
        l_vecRecords.swap(m_vecOutgoing);
    }
    for (const MessageSlot& l_record : l_vecRecords) {
        SendDataToServer(l_record);
    }
}

void CSharedMemIPCClient::SendDataToServer(const MessageSlot& f_record) {
    if (!m_pClientSharedData) {
        m_pLogger->Log(LogLevel::Error, "[CSharedMemIPCClient-SendDataToServer] m_pClientSharedData is NULL");
    } else if (MessageSlot* l_pSlot = FindFirst(m_pClientSharedData->slots, IsFree)) {
        m_pLogger->Log(LogLevel::Debug, "[CSharedMemIPCClient] Write message into shared memory");
        *l_pSlot = f_record;
    } else {
        m_pLogger->Log(LogLevel::Error, "[CSharedMemIPCClient-SendDataToServer] Can't send, message queue is full.");
    }
}

// Only the copies are examined further, so a writer that ignores the lock cannot change a length once it is checked.
std::vector<MessageSlot> CSharedMemIPCClient::TakeOwnSlots() {
    std::vector<MessageSlot> l_vecCopies;
    for (MessageSlot& l_slot : m_pClientSharedData->slots) {
        if (!IsFree(l_slot) && l_slot.receiverId == m_clientId) {
            l_vecCopies.push_back(l_slot);
            l_slot.inUse = 0;
        }
    }
    return l_vecCopies;
}

void CSharedMemIPCClient::ProcessServerMessages(const std::vector<MessageSlot>& f_vecSlots) {
    for (const MessageSlot& l_slot : f_vecSlots) {
        if (l_slot.length > l_slot.data.size()) {
            m_pLogger->Log(LogLevel::Error, "[CSharedMemIPCClient] Dropping a message of impossible length " +
                                                std::to_string(l_slot.length));
            continue;
        }
        const std::string l_strPayload(l_slot.data.begin(), l_slot.data.begin() + l_slot.length);
        if (l_strPayload.find(kEstablished) != std::string::npos) {
            OnServerConnect(l_strPayload);
        } else if (l_strPayload == kDisconnected) {
            OnServerDisconnect();
        } else {
            Post([l_vecPayload = ToBytes(l_strPayload)](ISharedMemIPCClientListener& f_listener) {
                f_listener.OnDataReceived(l_vecPayload);
            });
        }
    }
}

void CSharedMemIPCClient::OnServerConnect(const std::string& f_strAnswer) {
    m_pLogger->Log(LogLevel::Info, "[CSharedMemIPCClient] Server connected version: " + f_strAnswer);
    m_pLogger->Log(LogLevel::Info, "[CSharedMemIPCClient] Client connected version: " + std::string(kAnswers[0].text));
    PostStatus(true, VersionOf(f_strAnswer));
    m_bConnected = true;
}

void CSharedMemIPCClient::PostStatus(bool f_bConnected, int f_nServerProtocolVersion) {
    Post([=](ISharedMemIPCClientListener& f_listener) {
        f_listener.OnVeduzavionStatusChanged(f_bConnected, f_nServerProtocolVersion);
    });
}

void CSharedMemIPCClient::Post(std::function<void(ISharedMemIPCClientListener&)> f_call) {
    m_pTaskExecutor->Post([l_pWeakListener = m_pListener, l_call = std::move(f_call)] {
        if (const auto l_pListener = l_pWeakListener.lock()) {
            l_call(*l_pListener);
        }
    });
}

}  // namespace velk_sdk::internal::secure_ipc_client::shared_mem
