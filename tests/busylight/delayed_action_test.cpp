/*
 * Checks on real threads that destroying a DelayedAction cancels an action that is still waiting,
 * waits for one that is running, and may happen on a thread which the action itself started.
 */
#include "busylight/delayed_action.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "tests/support/wait.h"

namespace velk_sdk::busylight {
namespace {

TEST(DelayedAction, IsCancelledByItsDestruction) {
    bool ran = false;
    {
        // The delay is a whole day, so a destructor that waited for it instead of cancelling would
        // hang the test.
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
            // Keeps the action running while the destructor is entered: `finished` is true below
            // only if the destructor waited.
            std::this_thread::sleep_for(kDelay);
            finished = true;
            // An exception that left the thread's function would end the process through
            // std::terminate.
            throw std::runtime_error("stays on its thread");
        });
        ASSERT_TRUE(test::wait_until([&] { return started.load(); }));
    }
    EXPECT_TRUE(finished);
}

// As the controller does it: the action posts work to another thread, and that work releases the timer.
TEST(DelayedAction, MayBeReleasedByTheWorkThatItsActionHandedOn) {
    std::mutex mutex;
    std::shared_ptr<DelayedAction> timer;
    std::thread worker;
    std::atomic<bool> released = false;
    std::thread::id action_thread;
    {
        // Without a delay the action may start before make_shared returns. The mutex is held until
        // `timer` is assigned, and in the action until `worker` is, so the worker finds both in
        // place.
        const std::lock_guard creating(mutex);
        timer = std::make_shared<DelayedAction>(0, [&] {
            action_thread = std::this_thread::get_id();
            const std::lock_guard posting(mutex);
            worker = std::thread([&] {
                const std::lock_guard working(mutex);
                // The action has released the mutex by now, so a destructor that waits for it here
                // cannot deadlock.
                timer.reset();
                released = true;
            });
        });
    }
    EXPECT_TRUE(test::wait_until([&] { return released.load(); }));
    worker.join();
    EXPECT_NE(action_thread, std::this_thread::get_id());
}

}  // namespace
}  // namespace velk_sdk::busylight
