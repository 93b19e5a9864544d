#include "busylight/delayed_action.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include "tests/support/wait.h"

namespace velk_sdk::busylight {
namespace {

TEST(DelayedAction, IsCancelledByItsDestruction) {
    bool ran = false;
    {
        const DelayedAction action(24 * 3600 * 1000, [&] { ran = true; });
    }
    EXPECT_FALSE(ran);
}

TEST(DelayedAction, RunsNoSoonerThanItsDelayAndIsOverOnceDestroyed) {
    using Clock = std::chrono::steady_clock;
    constexpr std::chrono::milliseconds kDelay{30};
    const auto start = Clock::now();
    std::atomic<bool> started = false;
    bool finished = false;
    {
        const DelayedAction action(kDelay.count(), [&] {
            EXPECT_GE(Clock::now() - start, kDelay);
            started = true;
            std::this_thread::sleep_for(kDelay);
            finished = true;
            throw std::runtime_error("stays on its thread");
        });
        ASSERT_TRUE(test::wait_until([&] { return started.load(); }));
    }
    EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace velk_sdk::busylight
