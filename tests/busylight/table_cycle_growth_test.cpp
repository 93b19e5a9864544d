// The sanitizers' allocator counts the bytes that are in use on every thread, exactly. Built only under them.

#include <cstddef>
#include <cstdint>

#include "tests/busylight/light_fixture.h"

extern "C" std::size_t __sanitizer_get_current_allocated_bytes();

namespace velk_sdk::busylight {
namespace {

/// The table at its real length of cycle is too slow to show a leak of a few bytes per cycle, so it cycles every
/// millisecond.
class TableCycles : public LightFixture {
protected:
    void SetUp() override {
        timing.tableCycle = std::chrono::milliseconds(1);
        Start(true);
    }

    /// A call rings or ends: a cycle writes it to the table and hands the list back, and the light is written. Whatever
    /// the fixture records is forgotten, since it is no memory of the library's.
    void TakeTurn(std::size_t turn) {
        const bool ringing = turn % 2 == 0;
        Report("a", ringing ? CALL_INCOMING : UNDEFINED, "Available");
        ASSERT_TRUE(ComesToShow(ringing ? "FF0000 long-flash ringing" : "00FF00 steady"));
        first.light->packets().clear();
        first.light->states().clear();
        log->clear();
    }
};

TEST_F(TableCycles, LeaveNoMemoryBehindOverThousandsOfThem) {
    constexpr std::size_t kWarmUp = 100;
    constexpr std::size_t kTurns = 1000;
    for (std::size_t turn = 0; turn < kWarmUp; ++turn) {
        ASSERT_NO_FATAL_FAILURE(TakeTurn(turn));
    }
    const auto before = static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes());
    for (std::size_t turn = kWarmUp; turn < kWarmUp + kTurns; ++turn) {
        ASSERT_NO_FATAL_FAILURE(TakeTurn(turn));
    }
    const auto growth = static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes()) - before;

    // Each turn takes one cycle or more, and a light's write: a leak in either grows this by its size a turn.
    EXPECT_LT(growth, static_cast<std::int64_t>(kTurns)) << "bytes in use after " << kTurns << " turns";
}

}  // namespace
}  // namespace velk_sdk::busylight
