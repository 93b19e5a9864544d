/*
 * Checks a named thread that runs one body at a time and can be stopped, restarted, and even
 * destroyed by that body. Stopping is a request that the body has to notice, by asking or by
 * waiting on a token, which may be shared with an action queue. Callers from outside wait for the
 * body to end; the body itself cannot, so its thread is set aside and collected by
 * `join_detached_threads`. Flags in the tests force the order of events between the threads.
 */
#include "devicelib/base/task_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "devicelib/base/action_queue.h"
#include "tests/support/recorder.h"
#include "tests/support/wait.h"

namespace norv::ruvo {
namespace {

using namespace std::chrono_literals;

constexpr auto forever = std::chrono::milliseconds::max();

void await(const std::atomic<bool>& flag) {
    EXPECT_TRUE(test::wait_until([&] { return flag.load(); }));
}

/// Waits until `thread` is told to stop or its body has ended, for a limited time: a wake-up that never comes fails
/// the test, where waiting for ever would hang it.
void await_stop(const TaskThread& thread) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(thread.wait_for_stop(test::kPatience));
    // The result alone could come from a stop noticed only when the time ran out; the elapsed time
    // tells a real wake-up from that.
    EXPECT_LT(std::chrono::steady_clock::now() - start, test::kPatience) << "Nothing woke the waiting thread.";
}

TEST(TaskThread, RunsOneBodyAtATimeUnderItsName) {
    test::Recorder<std::wstring> names;
    TaskThread thread(L"first");
    TaskThread::Body body = [&] {
        names.add(std::wstring(current_task_name()));
        await_stop(thread);
    };
    EXPECT_FALSE(thread.is_active());
    // Starts a copy, because the body is needed again below.
    ASSERT_TRUE(thread.start(TaskThread::Body(body)));
    EXPECT_FALSE(thread.wait_for_stop(0ms));
    EXPECT_FALSE(thread.wait_for_stop(5ms));
    // A refused start must leave the body unmoved: the same object is started further down.
    EXPECT_FALSE(thread.start(std::move(body)));

    thread.request_stop();
    EXPECT_TRUE(thread.stop_requested());
    EXPECT_TRUE(thread.is_active());
    // The first body has been told to stop but is not yet joined. Starting again succeeds and
    // clears the request, so the second body waits for a stop of its own.
    ASSERT_TRUE(thread.start(std::move(body), L"second"));
    thread.stop();

    EXPECT_FALSE(thread.is_active());
    // Returns at once on a stopped thread, even with a limit that would overflow if added to the
    // current time.
    EXPECT_TRUE(thread.wait_for_stop(forever));
    EXPECT_EQ(names.all(), (std::vector<std::wstring>{L"first", L"second"}));
    EXPECT_EQ(current_task_name(), L"");
}

TEST(TaskThread, ABodyThatReturnsOrThrowsLeavesItStoppedAndRestartable) {
    TaskThread thread(L"worker");
    TaskThread::Body bodies[] = {[] {}, [] { throw std::runtime_error("failed"); }, [] { throw 42; }, nullptr};
    for (TaskThread::Body& body : bodies) {
        // Needs no join in between: the body before it has ended, whether it returned or threw.
        ASSERT_TRUE(thread.start(std::move(body)));
        await_stop(thread);
    }
    thread.join();
    EXPECT_FALSE(thread.is_active());
}

TEST(TaskThread, StopWakesItInItsQueueAndARestartResumesTheWork) {
    test::Recorder<int> ran;
    ActionQueue queue;
    // Shares the queue's token, so a stop also wakes a thread that is waiting inside the queue.
    TaskThread thread(L"worker", queue.get_sync_token());
    const auto drain = [&] {
        while (!thread.stop_requested()) {
            const auto start = std::chrono::steady_clock::now();
            if (const Action action = queue.get_next_action(test::kPatience)) {
                action();
            }
            EXPECT_LT(std::chrono::steady_clock::now() - start, test::kPatience) << "Nothing woke the queue.";
        }
    };
    thread.start(drain);
    queue.post([&] { ran.add(1); });
    ASSERT_TRUE(ran.wait_for(1));
    queue.post_delayed([&] { ran.add(2); }, 1ms);
    ASSERT_TRUE(ran.wait_for(2));
    thread.stop();

    // Posted while the thread is stopped. The restart must lift the stop and keep the queued
    // action.
    queue.post([&] { ran.add(3); });
    thread.start(drain);
    EXPECT_TRUE(ran.wait_for(3));
}

TEST(TaskThread, EveryCallerOfStopWaitsForTheBody) {
    for (int round = 0; round < 50; ++round) {
        std::atomic<bool> finished = false;
        TaskThread thread(L"worker");
        thread.start([&] {
            await_stop(thread);
            // Widens the gap between the stop request and the end of the body, in which a caller
            // that did not wait would find `finished` still false.
            std::this_thread::sleep_for(1ms);
            finished = true;
        });
        const auto stop = [&] {
            thread.stop();
            EXPECT_TRUE(finished);
            EXPECT_FALSE(thread.is_active());
        };
        std::thread other(stop);
        stop();
        other.join();
    }
}

TEST(TaskThread, MayBeDestroyedByItsBodyAndIsStillJoinedAtShutdown) {
    std::atomic<bool> started = false;
    std::atomic<bool> destroyed = false;
    std::atomic<bool> finished = false;
    auto thread = std::make_unique<TaskThread>(L"doomed");
    thread->start([&] {
        // Keeps the body from destroying the object before `start` has returned.
        await(started);
        // Runs the destructor on the thread it would have to join, so it must let the thread go on
        // instead of waiting for it.
        thread.reset();
        // Called from one of the detached threads, this must not wait for the caller itself.
        TaskThread::join_detached_threads();
        destroyed = true;
        std::this_thread::sleep_for(20ms);
        finished = current_task_name() == L"doomed";
    });
    started = true;
    await(destroyed);
    // Waits out the remaining 20 ms. The body still uses the flags of this test, and the thread's
    // name outlives the object.
    TaskThread::join_detached_threads();
    EXPECT_TRUE(finished);
}

TEST(TaskThread, ItsBodyMayHoldTheLastReferenceToIt) {
    std::atomic<int> destroyed = 0;
    for (int round = 1; round <= 20; ++round) {
        std::atomic<bool> released = false;
        std::shared_ptr<TaskThread> thread(new TaskThread(L"owner"), [&](TaskThread* last) {
            delete last;
            ++destroyed;
        });
        // The body owns a reference, so once the test drops its own, the object is deleted on its
        // own thread when the body is released.
        thread->start([&released, thread] { await(released); });
        thread.reset();
        released = true;
        ASSERT_TRUE(test::wait_until([&] { return destroyed == round; }));
    }
    TaskThread::join_detached_threads();
}

TEST(TaskThread, ABodyMayStopOrDestroyItWhileAnotherThreadJoinsIt) {
    auto owner = std::make_unique<TaskThread>(L"worker");
    TaskThread& thread = *owner;
    thread.start([&] {
        await_stop(thread);
        thread.stop();
        EXPECT_FALSE(thread.start([] {}));
        owner.reset();
    });
    // Returns although the body destroys the object meanwhile, so it must not touch the object
    // after the body has ended.
    thread.stop();
    EXPECT_EQ(owner, nullptr);
}

TEST(TaskThread, ABodyThatStoppedItselfAndItsSuccessorDoNotAffectEachOther) {
    std::atomic<bool> stopped = false;
    std::atomic<bool> restarted = false;
    TaskThread thread(L"worker");
    thread.start([&] {
        // Called by the body, so it returns without waiting and leaves the thread free for a
        // successor while this body still runs.
        thread.stop();
        EXPECT_FALSE(thread.is_active());
        stopped = true;
        await(restarted);
        // The old body still sees its own stop, although the successor has started without one.
        EXPECT_TRUE(thread.stop_requested());
    });
    await(stopped);
    EXPECT_TRUE(thread.start([&] { await_stop(thread); }));
    restarted = true;
    // Lets the first body finish its check before the successor's state is looked at.
    TaskThread::join_detached_threads();
    EXPECT_FALSE(thread.stop_requested());
}

}  // namespace
}  // namespace norv::ruvo
