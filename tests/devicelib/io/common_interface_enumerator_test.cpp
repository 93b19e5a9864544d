/*
 * Checks the base class that reports interfaces to a listener from a worker thread. A fake derived
 * class reports a fixed scan when it subscribes, and further removals through posted actions. The
 * listener notes each removal with the name of the reporting thread, so one list shows both the
 * order and the thread. Starting runs the subscription before queued actions; stopping ends the
 * worker after it has unsubscribed.
 */
#include "devicelib/io/common_interface_enumerator.h"

#include <gmock/gmock.h>

#include <stdexcept>

#include "tests/devicelib/recording_sink.h"
#include "tests/support/recorder.h"

namespace norv::ruvo {
namespace {

using testing::ElementsAre;

/// Keeps each removal with the name of the thread that reported it.
struct Listener : OsInterfaceListener {
    void interface_added(std::unique_ptr<os_interface_t>) override {}
    void interface_removed(const std::wstring& id) override {
        events.add(id + L'@' + std::wstring(current_task_name()));
    }
    void enumerator_removed(const std::wstring&) override {}
    void os_notification(const default_audio_device_notification_t&) override {}

    test::Recorder<std::wstring> events;
};

struct Enumerator : CommonInterfaceEnumerator {
    Enumerator() : CommonInterfaceEnumerator(L"fake") {}
    // The worker calls the overrides and uses `steps`, so it must have ended before this class's
    // part of the object is destroyed.
    ~Enumerator() override { stop(); }

    void start_enum() override {
        steps.add("subscribe");
        enumerate_interfaces();
    }
    void stop_enum() override { steps.add("unsubscribe"); }
    void enumerate_interfaces() override { notify_interface_removed(L"scan"); }

    void report(const std::wstring& id) {
        post([this, id] { notify_interface_removed(id); });
    }

    test::Recorder<std::string> steps;
};

struct InterfaceEnumerator : testing::Test {
    test::RecordingSink log;
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
    // Declared last and so destroyed first: the worker is gone before the listener and the log
    // are.
    Enumerator enumerator;
};

TEST_F(InterfaceEnumerator, ScansThenReportsInOrderOnItsOwnThreadAndCanBeRestarted) {
    for (int round = 0; round < 2; ++round) {
        enumerator.start(listener);
        enumerator.report(L"a");
        enumerator.report(L"b");
        // Waits for the last report, because a stop may drop actions that are still queued.
        ASSERT_TRUE(listener->events.wait_for(L"b@fake_enum"));
        enumerator.stop();
        EXPECT_THAT(listener->events.take(), ElementsAre(L"scan@fake_enum", L"a@fake_enum", L"b@fake_enum"));
        EXPECT_THAT(enumerator.steps.take(), ElementsAre("subscribe", "unsubscribe"));

        // The worker is stopped, so this stays in the queue. If the next stop did not clear it, it
        // would show up in the second round.
        enumerator.report(L"dropped by the next stop");
        enumerator.stop();
    }
}

TEST_F(InterfaceEnumerator, EnumeratesOnTheCallersThreadAndThenForgetsTheListener) {
    enumerator.enumerate(listener);
    // Finds no listener any more, so the list below holds a single scan. The missing thread name
    // marks the test's own thread.
    enumerator.enumerate_interfaces();
    EXPECT_THAT(listener->events.all(), ElementsAre(L"scan@"));
    EXPECT_THAT(enumerator.steps.all(), ElementsAre());
}

TEST_F(InterfaceEnumerator, ASecondStartOnlyReplacesTheListener) {
    enumerator.start(listener);
    ASSERT_TRUE(listener->events.wait_for(L"scan@fake_enum"));
    const auto second = std::make_shared<Listener>();
    enumerator.start(second);
    enumerator.report(L"a");
    ASSERT_TRUE(second->events.wait_for(L"a@fake_enum"));
    EXPECT_THAT(listener->events.all(), ElementsAre(L"scan@fake_enum"));
    EXPECT_TRUE(log.contains("critical []: CommonInterfaceEnumerator::start: Unable to start enumeration thread: 0"));
}

TEST_F(InterfaceEnumerator, OutlivesItsListener) {
    enumerator.start(listener);
    // Gives up the test's reference. The enumerator may not keep the listener alive, except for a
    // moment while it reports, which is why the expiry is waited for.
    const std::weak_ptr<Listener> weak = std::exchange(listener, nullptr);
    ASSERT_TRUE(test::wait_until([&] { return weak.expired(); }));
    enumerator.report(L"a");
    // Shows that the worker survived a report with nobody to receive it.
    enumerator.post([&] { enumerator.steps.add("still running"); });
    EXPECT_TRUE(enumerator.steps.wait_for("still running"));
}

TEST_F(InterfaceEnumerator, AnActionThatThrowsEndsTheWorkerWhichUnsubscribes) {
    // Queued before the start, which keeps it. The scan still comes first, then the exception ends
    // the worker before it reaches the second action, and unsubscribing happens all the same.
    enumerator.post([] { throw std::runtime_error("no more"); });
    enumerator.report(L"a");
    enumerator.start(listener);
    ASSERT_TRUE(enumerator.steps.wait_for("unsubscribe"));
    EXPECT_THAT(listener->events.all(), ElementsAre(L"scan@fake_enum"));
    EXPECT_TRUE(log.contains("no more"));
}

}  // namespace
}  // namespace norv::ruvo
