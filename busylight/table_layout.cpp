/*
 * Finds, writes, expires and lists the slots of the shared table. A slot's `inUse` byte decides
 * whether its other fields count: expiry clears that byte alone and leaves the name behind, by
 * which `FindSlot` can find the slot again. Texts are padded with zeros to the fixed field size on
 * the way in and end at the first zero on the way out.
 */
#include "busylight/table_layout.h"

#include <algorithm>
#include <atomic>

#include "common/lock_recovery.h"

namespace velk_sdk::busylight::internal {
namespace {

/// A peer may have left the terminator out.
std::string ReadText(const SlotText& f_text) {
    return {f_text.begin(), std::ranges::find(f_text, '\0')};
}

SlotText MakeText(const std::string& f_strText) {
    // At most 31 characters are copied into zeroed bytes, so a terminator remains.
    SlotText l_text{};
    f_strText.copy(l_text.data(), l_text.size() - 1);
    return l_text;
}

template <typename Predicate>
BLSlot* FindFirst(BLTable& f_table, Predicate f_matches) {
    const auto l_it = std::ranges::find_if(f_table.slots, f_matches);
    return l_it == f_table.slots.end() ? nullptr : &*l_it;
}

}  // namespace

bool FitsInSlot(const std::string& f_strText) {
    // A text with a leading zero would read back as empty, so `empty()` would not do here.
    return f_strText.c_str()[0] != '\0' && f_strText.size() < MAX_STRING_SIZE;
}

BLSlot* FindSlot(BLTable& f_table, std::string_view f_strSoftphone) {
    return FindFirst(f_table, [&](const BLSlot& f_slot) { return ReadText(f_slot.softphoneName) == f_strSoftphone; });
}

BLSlot* FindFreeSlot(BLTable& f_table) {
    return FindFirst(f_table, [](const BLSlot& f_slot) { return f_slot.inUse == 0; });
}

void WriteSlot(BLSlot& f_slot, const BLStateInfo& f_state, std::int64_t f_nNow) {
    f_slot.imNotification = f_state.imNotification ? 1 : 0;
    f_slot.presenting = f_state.presenting ? 1 : 0;
    f_slot.softphoneName = MakeText(f_state.softphoneName);
    f_slot.presence = MakeText(f_state.presence);
    f_slot.callState = MakeText(f_state.callState);
    f_slot.presenceTime = f_state.presenceTime;
    f_slot.lastUpdate = static_cast<std::uint64_t>(f_nNow);
    // Stored last, so that a free slot counts as used only when its other fields are complete.
    std::atomic_ref(f_slot.inUse).store(f_state.inUse ? 1 : 0);
}

bool ExpireSlots(BLTable& f_table, std::int64_t f_nNow) {
    bool l_bExpired = false;
    for (BLSlot& l_slot : f_table.slots) {
        // Last refreshed at 10000, a slot survives at 11999 and is freed at 12000. Time 0 expires
        // at once, whatever the clock says.
        if (l_slot.inUse != 0 &&
            (l_slot.lastUpdate == 0 || velk::common::AgeOf(l_slot.lastUpdate, f_nNow) >= kSlotLifetime)) {
            std::atomic_ref(l_slot.inUse).store(0);
            l_bExpired = true;
        }
    }
    return l_bExpired;
}

std::vector<BLStateInfo> ListSlots(const BLTable& f_table) {
    std::vector<BLStateInfo> l_vecStates;
    for (const BLSlot& l_slot : f_table.slots) {
        if (l_slot.inUse == 0) {
            continue;
        }
        // `inUse` keeps its default, true.
        BLStateInfo& l_state = l_vecStates.emplace_back();
        l_state.imNotification = l_slot.imNotification != 0;
        l_state.presenting = l_slot.presenting != 0;
        l_state.softphoneName = ReadText(l_slot.softphoneName);
        l_state.presence = ReadText(l_slot.presence);
        l_state.callState = ReadText(l_slot.callState);
        l_state.presenceTime = l_slot.presenceTime;
    }
    return l_vecStates;
}

}  // namespace velk_sdk::busylight::internal
