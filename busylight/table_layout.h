// The busylight table as every process on the machine sees it; see docs/formats/busylight-table.md.
// Any of them can write any byte, so nothing here trusts what it reads. Call these with the table's lock held.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "busylight/state_info.h"

namespace velk_sdk::busylight::internal {

inline constexpr char kTableName[] = "TamsolBusylightSharedMem";
inline constexpr std::size_t MAX_STRING_SIZE = 32;

/// A slot that has not been refreshed for this long belongs to a process that has gone.
inline constexpr std::chrono::milliseconds kSlotLifetime{2000};

using SlotText = std::array<char, MAX_STRING_SIZE>;

struct BLSlot {
    std::uint8_t imNotification;
    std::uint8_t presenting;
    SlotText reservedVersion;
    SlotText softphoneName;
    SlotText presence;
    SlotText callState;
    std::uint8_t reserved1[6];
    std::uint64_t presenceTime;
    std::uint64_t lastUpdate;
    std::uint8_t inUse;
    std::uint8_t reserved2[1031];
};
static_assert(sizeof(BLSlot) == 1184);
static_assert(offsetof(BLSlot, imNotification) == 0);
static_assert(offsetof(BLSlot, presenting) == 1);
static_assert(offsetof(BLSlot, softphoneName) == 34);
static_assert(offsetof(BLSlot, presence) == 66);
static_assert(offsetof(BLSlot, callState) == 98);
static_assert(offsetof(BLSlot, presenceTime) == 136);
static_assert(offsetof(BLSlot, lastUpdate) == 144);
static_assert(offsetof(BLSlot, inUse) == 152);

struct BLTable {
    std::array<BLSlot, 20> slots;
    std::uint64_t lockTimestamp;
    std::uint8_t recoveryFlag;
    std::uint8_t reserved[7];
    std::uint64_t recoveryTime;
};
static_assert(sizeof(BLTable) == 23704);
static_assert(offsetof(BLTable, lockTimestamp) == 23680);
static_assert(offsetof(BLTable, recoveryFlag) == 23688);
static_assert(offsetof(BLTable, recoveryTime) == 23696);

/// Whether a text can go into a slot's field: 1 to 31 characters, the first of them not zero.
bool FitsInSlot(const std::string& f_strText);

/// The first slot that carries the name, in use or not; null when there is none.
BLSlot* FindSlot(BLTable& f_table, std::string_view f_strSoftphone);

/// Null when the table is full.
BLSlot* FindFreeSlot(BLTable& f_table);

/// Overwrites the slot's fields, leaving the reserved bytes alone.
void WriteSlot(BLSlot& f_slot, const BLStateInfo& f_state, std::int64_t f_nNow);

/// Frees the slots whose owners have stopped refreshing them; true when there was one.
bool ExpireSlots(BLTable& f_table, std::int64_t f_nNow);

/// The slots in use, in slot order.
std::vector<BLStateInfo> ListSlots(const BLTable& f_table);

}  // namespace velk_sdk::busylight::internal
