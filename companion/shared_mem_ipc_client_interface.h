#pragma once

#include <chrono>

#include "common/monotonic_clock.h"
#include "companion/bytes.h"

namespace velk_sdk::internal::secure_ipc_client::shared_mem {

struct MailboxTiming {
    /// Between two visits to the segment.
    std::chrono::milliseconds cycle{800};

    /// How long a stopping mailbox tries for the lock, to write what is still queued.
    std::chrono::milliseconds lastAttempt{30};

    /// For the timestamps in the segment.
    velk::common::Clock clock = velk::common::MonotonicMs;
};

/// Hears from the mailbox, in tasks posted to the executor.
class ISharedMemIPCClientListener {
public:
    virtual ~ISharedMemIPCClientListener() = default;

    /// The version is 0 with every disconnection, and for a companion whose answer names no known version.
    virtual void OnVeduzavionStatusChanged(bool f_bConnected, int f_nServerProtocolVersion) = 0;
    virtual void OnDataReceived(const secure_ipc::Bytes& f_vecPayload) = 0;
};

/// Carries opaque payloads to and from the companion application.
class ISharedMemIPCClient {
public:
    virtual ~ISharedMemIPCClient() = default;

    /// Starts the receive thread under a 16-byte client id. A second call returns true and changes nothing.
    virtual bool Init(const secure_ipc::Bytes& f_vecClientId) = 0;

    /// Queues a payload of at most 1023 bytes for the next cycle.
    virtual bool SendMessage(const secure_ipc::Bytes& f_vecPayload) = 0;

    /// Queues the disconnection text.
    virtual void Disconnect() = 0;
};

}  // namespace velk_sdk::internal::secure_ipc_client::shared_mem
