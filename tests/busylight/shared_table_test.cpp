#include "busylight/shared_table.h"

#include <gmock/gmock.h>

#include <atomic>

#include "tests/busylight/adapters.h"
#include "tests/busylight/raw_table.h"

namespace velk_sdk::busylight {
namespace {

using Bytes = RawTable::Bytes;
using testing::ElementsAre;

/// A table whose clock stands still until the test moves it.
class SharedTable : public testing::Test {
protected:
    static constexpr std::int64_t kStart = 50'000;

    void SetUp() override { Open(); }

    void Open() {
        const auto record = [this](const std::vector<BLStateInfo>& states) {
            std::string list;
            for (const BLStateInfo& state : states) {
                list += "(" + state.softphoneName + " " + state.presence + " " + state.callState + ")";
            }
            lists.add(list);
        };
        table.emplace(&log, record,
                      BLTiming{.tableCycle = std::chrono::milliseconds(5), .clock = [this] { return now.load(); }});
        RawTable::AwaitFirstCycle();
    }

    static BLStateInfo State(const std::string& softphone, const std::string& presence = "Away",
                             const std::string& call_state = "UNDEFINED") {
        BLStateInfo state;
        state.softphoneName = softphone;
        state.presence = presence;
        state.callState = call_state;
        return state;
    }

    /// Moves the clock and waits for a whole cycle at that time.
    void CycleAt(std::int64_t time) {
        RawTable::Locked([&](Bytes&) { now = time; });
        // The first cycle's callback is over once the second has begun.
        for (int cycle = 0; cycle < 2; ++cycle) {
            RawTable::Locked([&](Bytes& b) { b.At<std::int64_t>(0, RawTable::kLockTimestamp) = time - 1; });
            ASSERT_TRUE(
                RawTable::WaitUntil([&](Bytes& b) { return b.At<std::int64_t>(0, RawTable::kLockTimestamp) == time; }));
        }
    }

    std::int64_t PresenceTimeAfter(const BLStateInfo& state, std::int64_t time) {
        now = time;
        EXPECT_TRUE(table->UpdateBLState(state));
        CycleAt(time);
        std::int64_t presence_time = -1;
        RawTable::Locked([&](Bytes& b) { presence_time = b.At<std::int64_t>(0, RawTable::kPresenceTime); });
        return presence_time;
    }

    RawTable raw;
    TestLogger log;
    std::atomic<std::int64_t> now = kStart;
    test::Recorder<std::string> lists;
    std::optional<internal::CBLSharedMemImpl> table;
};

TEST(BLTiming, ShipsATableCycleOf400Ms) {
    // Every other test passes a cycle of its own.
    EXPECT_EQ(BLTiming().tableCycle, std::chrono::milliseconds(400));
}

TEST_F(SharedTable, WritesTheLatestStateWherePeersReadIt) {
    BLStateInfo state = State("phone", "Busy", "CALL_HOLD");
    state.imNotification = true;
    state.presenting = true;
    RawTable::Locked([&](Bytes&) {
        table->UpdateBLState(State("phone", "never written"));
        table->UpdateBLState(state);
    });
    CycleAt(kStart + 100);
    EXPECT_THAT(lists.all(), ElementsAre("(phone Busy CALL_HOLD)"));

    Bytes expected{};
    expected.Occupy(0, "phone", kStart + 100);
    expected.At<char>(0, RawTable::kNotification) = 1;
    expected.At<char>(0, RawTable::kPresenting) = 1;
    std::strcpy(expected.Text(0, RawTable::kPresence), "Busy");
    std::strcpy(expected.Text(0, RawTable::kCallState), "CALL_HOLD");
    expected.At<std::int64_t>(0, RawTable::kPresenceTime) = kStart;
    expected.At<std::int64_t>(0, RawTable::kLockTimestamp) = kStart + 100;
    RawTable::Locked([&](Bytes& b) { EXPECT_TRUE(b == expected); });
}

TEST_F(SharedTable, TimesAPresenceFromWhenItWasFirstReported) {
    BLStateInfo assumed = State("a", "Available");
    assumed.presenceAssumed = true;
    EXPECT_EQ(PresenceTimeAfter(assumed, kStart), 0);
    EXPECT_EQ(PresenceTimeAfter(State("a", "Available"), kStart + 1), kStart + 1);
    EXPECT_EQ(PresenceTimeAfter(State("a", "Available", "CALL_ACTIVE"), kStart + 2), kStart + 1);
    EXPECT_EQ(PresenceTimeAfter(State("a", "Busy"), kStart + 3), kStart + 3);
}

TEST_F(SharedTable, RefusesTextsThatDoNotFit) {
    const std::string longest(31, 'x');
    const std::pair<BLStateInfo, std::string> kRefused[] = {
        {State(longest + "x"), "Softphone name can't be empty or can't be more than MAX_STRING_SIZE: 32"},
        {State(""), "Softphone name can't be empty or can't be more than MAX_STRING_SIZE: 0"},
        {State("a", "", longest + "x"), "Call state can't be empty or can't be more than MAX_STRING_SIZE: 32"},
        {State("a", ""), "Presence state can't be empty or can't be more than MAX_STRING_SIZE: 0"},
    };
    for (const auto& [state, message] : kRefused) {
        EXPECT_FALSE(table->UpdateBLState(state));
        EXPECT_TRUE(log.has(message, 3)) << message;
    }
    EXPECT_TRUE(table->UpdateBLState(State(longest, longest, longest)));
    CycleAt(kStart);
    EXPECT_THAT(lists.all(), ElementsAre("(" + longest + " " + longest + " " + longest + ")"));
}

TEST_F(SharedTable, FreesASlotTwoSecondsAfterItsLastRefresh) {
    RawTable::Locked([](Bytes& b) {
        b.Occupy(3, "silent", kStart);
        b.Occupy(5, "future", kStart + 900'000);
    });
    CycleAt(kStart + 1999);
    EXPECT_THAT(lists.all(), ElementsAre());
    CycleAt(kStart + 2000);
    EXPECT_THAT(lists.all(), ElementsAre("(future  )"));
}

TEST_F(SharedTable, KeepsASlotForEachOfItsSoftphonesUntilItLogsOut) {
    RawTable::Locked([&](Bytes& b) {
        std::strcpy(b.Text(7, RawTable::kSoftphone), "a");  // From before a restart.
        table->UpdateBLState(State("a"));
        table->UpdateBLState(State("b"));
    });
    CycleAt(kStart + 1500);
    CycleAt(kStart + 3000);

    BLStateInfo logout = State("b");
    logout.inUse = false;
    table->UpdateBLState(logout);
    CycleAt(kStart + 4500);
    EXPECT_THAT(lists.all(), ElementsAre("(b Away UNDEFINED)(a Away UNDEFINED)", "(a Away UNDEFINED)"));
}

TEST_F(SharedTable, WritesAStateAgainWhoseSlotWasExpiredOrTaken) {
    table->UpdateBLState(State("a"));
    ASSERT_TRUE(lists.wait_for("(a Away UNDEFINED)"));
    RawTable::Locked([](Bytes& b) { b.At<char>(0, RawTable::kInUse) = 0; });
    EXPECT_TRUE(lists.wait_for("(a Away UNDEFINED)", 2));
    RawTable::Locked([](Bytes& b) { b.Occupy(0, "thief", kStart); });
    EXPECT_TRUE(lists.wait_for("(thief Away UNDEFINED)(a Away UNDEFINED)"));
}

TEST_F(SharedTable, ReadsNoTextBeyondItsField) {
    RawTable::Locked([](Bytes& b) {
        std::memset(b.Text(19, 0), 'x', RawTable::kSlotSize);
        b.Occupy(1, "never refreshed", 0);
    });
    const std::string field(32, 'x');
    EXPECT_TRUE(lists.wait_for("(" + field + " " + field + " " + field + ")"));
}

TEST_F(SharedTable, CompletesASegmentThatItsCreatorLeftShort) {
    table.reset();
    velk::common::CSharedSegment::Remove(RawTable::kName);
    velk::common::CSharedSegment::Create(RawTable::kName, 512, velk::common::SharedAccess::Everyone);
    Open();
    table->UpdateBLState(State("a"));
    EXPECT_TRUE(lists.wait_for("(a Away UNDEFINED)"));
}

static_assert(!internal::CBLSharedMemLock::IsLockStale(1, 10'001) &&
              internal::CBLSharedMemLock::IsLockStale(1, 10'002));

}  // namespace
}  // namespace velk_sdk::busylight
