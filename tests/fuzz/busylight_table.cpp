// The busylight table as peers have left it, through the table's own thread to the state that the controller derives.
// Input: this softphone's call state, whether a peer holds the lock, the table's last bytes, then each slot's fields.

#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "busylight/controller.h"
#include "busylight/table_layout.h"
#include "busylight/table_lock.h"
#include "tests/fuzz/doubles.h"
#include "tests/fuzz/harness.h"

namespace fuzz {
namespace {

using namespace velk::common;
using namespace velk_sdk::busylight;
using namespace velk_sdk::busylight::internal;

constexpr std::int64_t kNow = 1'000'000;
constexpr char kOwnName[] = "own";
constexpr std::size_t kFieldsSize = offsetof(BLSlot, reserved2);
constexpr std::size_t kTailSize = sizeof(BLTable) - offsetof(BLTable, lockTimestamp);

/// A clock that stands still, and holds up the table's thread when that asks it, so that every run goes the same way.
class GateClock {
public:
    std::int64_t read() {
        if (std::this_thread::get_id() != owner_) {
            std::unique_lock lock(mutex_);
            const int ticket = ++asked_;
            changed_.notify_all();
            changed_.wait(lock, [&] { return open_ || ticket <= allowed_; });
        }
        return kNow;
    }

    /// Returns when the table's thread has had so many answers and waits for the next.
    void allow(int readings) {
        std::unique_lock lock(mutex_);
        allowed_ += readings;
        changed_.notify_all();
        changed_.wait(lock, [&] { return asked_ > allowed_; });
    }

    void open() {
        const std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    const std::thread::id owner_ = std::this_thread::get_id();
    std::mutex mutex_;
    std::condition_variable changed_;
    int asked_ = 0;
    int allowed_ = 0;
    bool open_ = false;
};

std::string text_of(const SlotText& text) {
    return {text.data(), strnlen(text.data(), text.size())};
}

bool is_alive(const BLSlot& slot) {
    return slot.inUse != 0 && slot.lastUpdate != 0 && static_cast<std::int64_t>(kNow - slot.lastUpdate) < 2000;
}

/// Living peers keep their slots, dead ones lose them, and this softphone has one if there was room.
void check_slots(const BLTable& before, const BLTable& after) {
    bool room = false;
    bool listed = false;
    for (std::size_t i = 0; i < before.slots.size(); ++i) {
        const BLSlot& old_slot = before.slots[i];
        const BLSlot& slot = after.slots[i];
        const bool kept = is_alive(old_slot) && text_of(old_slot.softphoneName) != kOwnName;
        const bool own = text_of(slot.softphoneName) == kOwnName;
        FUZZ_CHECK(kept ? std::memcmp(&slot, &old_slot, sizeof slot) == 0 : slot.inUse == 0 || (own && is_alive(slot)));
        FUZZ_CHECK(slot.reservedVersion == old_slot.reservedVersion);
        room |= !kept;
        listed |= own && slot.inUse != 0;
    }
    FUZZ_CHECK(listed == room);
}

/// The states that the light may show for this table; more than one when presences changed at the same time.
std::set<std::string> allowed_states(const BLTable& table) {
    std::map<std::string, const BLSlot*> softphones;  // Of two slots with one name the later counts.
    for (const BLSlot& slot : table.slots) {
        if (slot.inUse != 0) {
            softphones[text_of(slot.softphoneName)] = &slot;
        }
    }
    std::set<std::string> present;
    std::map<std::uint64_t, std::set<std::string>> presences_by_time{{0, {""}}};
    for (const auto& [name, slot] : softphones) {
        const std::string call = text_of(slot->callState);
        if (call == "CALL_INCOMING" || call == "CALL_INCOMING_ACTIVE") {
            present.insert("IncomingCall");
        } else if (call == "CALL_OUTGOING") {
            present.insert("OutgoingCall");
        } else if (call == "CALL_ACTIVE" || call == "CALL_ACTIVE_HOLD" || call == "CALL_HOLD") {
            present.insert(slot->presenting != 0 && call != "CALL_HOLD" ? "Presenting" : "InaCall");
        } else if (slot->imNotification != 0) {
            present.insert("IMNotification");
        } else if (slot->presenceTime != 0) {
            presences_by_time[slot->presenceTime].insert(text_of(slot->presence));
        }
    }
    for (const char* state : {"IncomingCall", "OutgoingCall", "Presenting", "InaCall", "IMNotification"}) {
        if (present.contains(state)) {
            return {state};
        }
    }
    return presences_by_time.rbegin()->second;
}

void fill(BLTable& table, Input& input) {
    std::memset(&table, 0, sizeof table);
    input.take(kTailSize).copy(reinterpret_cast<char*>(&table.lockTimestamp), kTailSize);
    for (BLSlot& slot : table.slots) {
        input.take(kFieldsSize).copy(reinterpret_cast<char*>(&slot), kFieldsSize);
    }
}

}  // namespace

void run(Input input) {
    const int call_state = input.byte();
    CSharedSegment::Remove(kTableLockName);
    const bool locked = input.flag() && CLockWord::Create(kTableLockName, SharedAccess::Default).TryTake();
    static const auto segment = CSharedSegment::Create(kTableName, sizeof(BLTable), SharedAccess::Default);
    auto& table = segment.As<BLTable>();
    fill(table, input);
    const BLTable before = table;

    GateClock clock;
    const auto log = std::make_shared<WatchedLog<IBusyLightLogger>>("Final state is ");
    const auto tasks = std::make_shared<TaskQueue<CBLController::TaskExecutor>>();
    const auto controller =
        CBLController::Create(log, true, tasks, {.tableCycle = {}, .clock = [&] { return clock.read(); }});
    controller->HandleStateInfo({.softphoneName = kOwnName, .presence = "Away", .callState = call_state});

    // Three cycles of two readings: one may have to make room, one writes, and then there is nothing left to change.
    clock.allow(6);
    const std::size_t lists = tasks->run_all();
    FUZZ_CHECK(lists <= 2);
    FUZZ_CHECK(lists == 0 || allowed_states(table).contains(log->latest));

    const bool abandoned = AgeOf(before.lockTimestamp, kNow).count() > 10'000 &&
                           (before.recoveryFlag == 0 || AgeOf(before.recoveryTime, kNow).count() > 2000);
    if (locked && !abandoned) {
        FUZZ_CHECK(std::memcmp(&table, &before, sizeof table) == 0);
    } else {
        check_slots(before, table);
        FUZZ_CHECK(lists > 0 || table.slots.back().inUse != 0);
        FUZZ_CHECK(!CLockWord::Open(kTableLockName)->IsTaken());
    }
    clock.open();
    controller->ResetBLController();
}

std::vector<std::string> seeds() {
    const auto slot = [](const std::string& name, const std::string& call, std::int64_t age = 0, bool flags = false) {
        BLSlot result{};
        WriteSlot(result,
                  {.imNotification = flags,
                   .presenting = flags,
                   .softphoneName = name,
                   .presence = "Busy",
                   .callState = call,
                   .presenceTime = kNow + 1},
                  kNow - age);
        return value(result).substr(0, kFieldsSize);
    };
    const std::string unlocked = bytes({UNDEFINED, 0}) + std::string(kTailSize, '\0');
    const std::string locked = bytes({CALL_ACTIVE, 1}) + value(kNow - 10'001) + value(std::int64_t{1}) + value(kNow);

    std::string full_table = unlocked + slot("dead", "CALL_ACTIVE", 2000);
    for (char name = 'a'; name < 'a' + 19; ++name) {
        full_table += slot({name}, "UNDEFINED", 1999);
    }
    std::vector<std::string> inputs = {full_table, locked + slot(kOwnName, "CALL_HOLD")};
    for (int call = UNDEFINED; call <= CALL_INCOMING_ACTIVE; ++call) {
        inputs.push_back(unlocked + slot("peer", GetBLCallStateName(call), 0, true));
    }
    return inputs;
}

}  // namespace fuzz
