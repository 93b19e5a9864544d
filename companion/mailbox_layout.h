// The segment that the companion application creates and serves; docs/formats/companion-link.md describes its use.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace velk_sdk::internal::secure_ipc_client::shared_mem {

inline constexpr char kSegmentName[] = "VELKSDKSharedMemIPC";
inline constexpr char kLockName[] = "VELKSDKSharedMemIPCMutex";

/// Names a client, or the companion application.
using PeerId = std::array<std::uint8_t, 16>;

struct MessageSlot {
    std::uint32_t inUse;
    PeerId senderId;
    PeerId receiverId;
    std::uint32_t length;
    std::array<std::uint8_t, 1024> data;
};

struct ClientEntry {
    std::uint8_t inUse;
    PeerId clientId;
    std::uint8_t reserved[7];
    alignas(8) std::uint64_t lastSeen;
};

/// Timestamps are MonotonicMs(). Any process can write any of this at any time, lock or no lock.
struct MailboxSegment {
    std::array<MessageSlot, 100> slots;
    alignas(8) std::uint64_t serverHeartbeat;
    alignas(8) std::uint64_t lockTimestamp;
    std::uint8_t recoveryFlag;
    std::uint8_t reserved[7];
    std::array<ClientEntry, 10> clients;
};

static_assert(std::endian::native == std::endian::little);

static_assert(offsetof(MessageSlot, inUse) == 0);
static_assert(offsetof(MessageSlot, senderId) == 4);
static_assert(offsetof(MessageSlot, receiverId) == 20);
static_assert(offsetof(MessageSlot, length) == 36);
static_assert(offsetof(MessageSlot, data) == 40);
static_assert(sizeof(MessageSlot) == 1064);

static_assert(offsetof(ClientEntry, inUse) == 0);
static_assert(offsetof(ClientEntry, clientId) == 1);
static_assert(offsetof(ClientEntry, lastSeen) == 24);
static_assert(sizeof(ClientEntry) == 32);

static_assert(offsetof(MailboxSegment, slots) == 0);
static_assert(offsetof(MailboxSegment, serverHeartbeat) == 106400);
static_assert(offsetof(MailboxSegment, lockTimestamp) == 106408);
static_assert(offsetof(MailboxSegment, recoveryFlag) == 106416);
static_assert(offsetof(MailboxSegment, clients) == 106424);
static_assert(sizeof(MailboxSegment) == 106744);

}  // namespace velk_sdk::internal::secure_ipc_client::shared_mem
