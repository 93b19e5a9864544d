/*
 * Checks the wording and limits of `starvation` with fixed figures, and the watch itself with a
 * sleep that oversleeps on chosen ticks. The injected sleep and the test share a mutex and the
 * `woken` flag, which decides when the second stall ends.
 */
#include "tests/stress/stalls.h"

#include <gmock/gmock.h>

#include <atomic>
#include <mutex>

#include "tests/support/wait.h"

namespace stress {
namespace {

using namespace std::chrono_literals;
using testing::Optional;

TEST(Starvation, IsClaimedOnlyForAStallLongerThanAPeerMayBeSilentOrForHalfOfTheWait) {
    // The wait's limit is 60 s throughout. The second case sits just inside both bounds: a longest
    // stall equal to the allowed silence, and 29.9 s, which doubled is 59.8 s.
    const struct {
        Stalls schedule, wait;
        std::optional<std::string> why;
    } cases[] = {
        {{}, {}, std::nullopt},
        {{.longest = kPeerSilence, .total = 50s}, {.longest = 2s, .total = 29900ms}, std::nullopt},
        {{.longest = 2100ms},
         {},
         "the harness stood still for 2.1 s at once, longer than the 2.0 s after which the library "
         "may take a silent peer for gone"},
        {{.longest = 1s},
         {.longest = 1s, .total = 30s},
         "the harness stood still for 30.0 s of the 60.0 s that it waited"},
    };
    for (const auto& [schedule, wait, why] : cases) {
        EXPECT_EQ(starvation(schedule, wait, 60s), why);
    }
}

TEST(StallWatch, CountsHowLateItWokeAlsoWhileItIsStillAsleep) {
    std::mutex mutex;
    int ticks = 0;
    std::atomic<bool> woken = false;
    std::vector<StallClock::duration> told;
    const auto sleep = [&](StallClock::duration tick) {
        std::this_thread::sleep_for(tick);
        const std::lock_guard lock(mutex);
        if (++ticks == 3) {
            std::this_thread::sleep_for(300ms);  // a stall that has ended
        }
        // Spins with the mutex held, so the test must set `woken` before it locks the mutex
        // itself.
        while (ticks == 6 && !woken) {  // and one that goes on until the test ends it
            std::this_thread::sleep_for(1ms);
        }
    };
    StallWatch watch(sleep, [&](StallClock::duration length) {
        const std::lock_guard lock(mutex);
        told.push_back(length);
    });
    // Declared after the watch and therefore destroyed first: when an assertion leaves the test
    // early, this releases the sixth tick before the watch's destructor joins its thread.
    const struct Wake {
        std::atomic<bool>& woken;
        ~Wake() { woken = true; }
    } wake{woken};
    const StallWatch::Mark start = watch.mark();

    // Both measures count the stall that goes on, and the total also the one that ended.
    ASSERT_TRUE(test::wait_until([&] { return watch.since(start).longest >= 500ms; }));
    // At least 500 ms of the running stall plus the 300 ms of the third tick.
    EXPECT_GE(watch.since(start).total, 800ms);
    woken = true;

    // The seventh sleep begins only after the sixth has been recorded, so by then both stalls have
    // been told.
    ASSERT_TRUE(test::wait_until([&] {
        const std::lock_guard lock(mutex);
        return ticks > 6;
    }));
    // The watch is still running and may add to `told`.
    const std::lock_guard lock(mutex);
    EXPECT_THAT(told, testing::Contains(testing::Ge(300ms)));
}

}  // namespace
}  // namespace stress
