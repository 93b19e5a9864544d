/*
 * Checks a queue that hands out actions posted for now, for later or at intervals. The tests post
 * actions that append a letter to one string, take them on the test's own thread and compare the
 * string, which shows both what ran and in which order. Handles of timed actions tell whether the
 * action is still pending and can cancel it. A stop requested through the queue's token holds
 * actions back, and clearing the queue lifts it.
 */
#include "devicelib/base/action_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devicelib/base/deferred_call.h"
#include "tests/support/wait.h"

namespace norv::ruvo {
namespace {

using namespace std::chrono_literals;

class ActionQueueTest : public testing::Test {
protected:
    Action note(char letter) {
        return [this, letter] { ran += letter; };
    }

    /// Runs what is ready and returns the letters that it noted.
    std::string drain() {
        // An empty action ends the loop; with no time to wait, that means nothing is due now.
        while (const Action action = queue.get_next_action(0ms)) {
            action();
        }
        return std::exchange(ran, {});
    }

    /// An action that posts `letter` when it is destroyed.
    Action posts_when_destroyed(char letter) {
        // The guard is shared, so copies of the action post the letter once, when the last of them
        // is destroyed.
        return [guard = std::make_shared<deferred_call>([this, letter] { queue.post(note(letter)); })] {};
    }

    ActionQueue queue;
    std::string ran;
};

TEST_F(ActionQueueTest, ImmediateActionsComeInOrderAndBeforeTimedOnesThatAreDue) {
    queue.post_delayed(note('x'), 1h);
    // Added to the current time, this delay would overflow; a deadline that wrapped into the past
    // would put y in the result.
    queue.post_delayed(note('y'), std::chrono::milliseconds::max());
    queue.post_delayed(note('c'), 0ms);
    queue.post(note('a'));
    queue.post(note('b'));
    EXPECT_EQ(drain(), "abc");
}

TEST_F(ActionQueueTest, WaitsForTheEarliestDeadlineAndNoShorter) {
    const auto start = SyncToken::clock::now();
    queue.post_delayed(note('x'), 1h);
    queue.post_delayed(note('a'), 20ms);
    queue.get_next_action()();
    EXPECT_EQ(ran, "a");
    EXPECT_FALSE(queue.get_next_action(20ms));
    // 20 ms until a is due and 20 ms for the wait that finds nothing make 40.
    EXPECT_GE(SyncToken::clock::now() - start, 40ms);
}

TEST_F(ActionQueueTest, AOneShotActionIsEitherCancelledOrTaken) {
    ActionHandle cancelled = queue.post_delayed(note('x'), 0ms);
    ActionHandle taken = queue.post_delayed(note('a'), 0ms);
    EXPECT_TRUE(cancelled.cancel());
    EXPECT_FALSE(cancelled.cancel());
    EXPECT_FALSE(cancelled.is_pending());
    EXPECT_TRUE(taken.is_pending());

    EXPECT_EQ(drain(), "a");
    EXPECT_FALSE(taken.is_pending());
    EXPECT_FALSE(taken.cancel());
    EXPECT_FALSE(ActionHandle().cancel());
}

TEST_F(ActionQueueTest, APeriodicActionRepeatsUntilCancelled) {
    ActionHandle handle = queue.post_periodic(note('p'), 1ms);
    for (int i = 0; i < 3; ++i) {
        queue.get_next_action()();
    }
    EXPECT_EQ(ran, "ppp");
    EXPECT_TRUE(handle.cancel());
    EXPECT_FALSE(queue.get_next_action(10ms));
}

TEST_F(ActionQueueTest, APeriodCountsFromWhenTheActionIsTaken) {
    queue.post_periodic(note('p'), 1h);
    queue.post_periodic(note('x'), 3h, 1ms);
    const auto late = SyncToken::clock::now() + 2ms;
    ASSERT_TRUE(test::wait_until([&] { return SyncToken::clock::now() > late; }));
    EXPECT_EQ(drain(), "p");

    std::vector<SyncToken::clock::time_point> deadlines;
    // Picks nothing and so removes nothing; it serves to read the deadlines.
    EXPECT_FALSE(queue.remove_delayed_if([&](const TimedEntry& entry) {
        deadlines.push_back(entry.deadline);
        return false;
    }));
    ASSERT_EQ(deadlines.size(), 2u);
    // The action was due at least 2 ms before `late`, so a period counted from that deadline would
    // end before late + 1h. It was taken after `late`, so counting from then ends later.
    EXPECT_GT(deadlines[0], late + 1h);
    EXPECT_LT(deadlines[0], late + 2h);
}

TEST_F(ActionQueueTest, RemovesOnlyTheTimedEntriesThatArePicked) {
    const ActionHandle periodic = queue.post_periodic(note('x'), 1h);
    queue.post_delayed(note('a'), 0ms);
    EXPECT_TRUE(queue.remove_delayed_if([](const TimedEntry& entry) { return entry.period.has_value(); }));
    EXPECT_FALSE(periodic.is_pending());
    EXPECT_EQ(drain(), "a");
}

TEST_F(ActionQueueTest, AStopHoldsActionsBackAndClearingDropsThemAndTheStop) {
    queue.post(note('x'));
    const ActionHandle timed = queue.post_delayed(note('y'), 0ms);
    queue.get_sync_token()->request_stop();
    EXPECT_FALSE(queue.get_next_action());

    queue.clear();
    EXPECT_FALSE(timed.is_pending());
    queue.post(note('a'));
    EXPECT_EQ(drain(), "a");
}

TEST_F(ActionQueueTest, ADroppedActionMayUseTheQueueAsItIsDestroyed) {
    // The action posts to the queue that is dropping it, which would deadlock if the queue held a
    // non-recursive lock at that moment. Its letter must also survive the clearing.
    queue.post(posts_when_destroyed('a'));
    queue.clear();
    queue.post_delayed(posts_when_destroyed('b'), 1h);
    queue.remove_delayed_if([](const TimedEntry&) { return true; });
    EXPECT_EQ(drain(), "ab");

    queue.post_delayed(posts_when_destroyed('c'), 1h).cancel();
    // Returns only because cancelling destroyed the action at once, which posted c.
    queue.get_next_action()();
    EXPECT_EQ(ran, "c");
}

}  // namespace
}  // namespace norv::ruvo
