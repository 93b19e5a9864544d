/*
 * Checks how input report bytes become events, first in the parser alone and then through the
 * worker that reads a device. The worker takes its reads from a ScriptedChannel and passes the
 * parsed events to an InputListener on the executor thread. Delivery is therefore queued, and the
 * tests run an empty task on the executor before they look at the recorder.
 */
#include <gtest/gtest.h>

#include <deque>
#include <variant>

#include "common/task_executor.h"
#include "devicelib/base/exception.h"
#include "headset/input_event_worker.h"
#include "headset/input_report_parser.h"
#include "tests/support/recording_logger.h"

namespace wendle {
namespace {

using norv::ruvo::result_e;
using velk::callcontrol::sdk::CTaskExecutor;
using Input = norv::ruvo::CallControl::Input;
using Events = std::vector<InputEvent>;

// The hook carries its new position as the state, while the buttons carry false, because they are
// reported on release.
constexpr InputEvent kOffHook{Input::HookSwitch, true};
constexpr InputEvent kOnHook{Input::HookSwitch, false};
constexpr InputEvent kFlash{Input::Flash, false};
constexpr InputEvent kRedial{Input::Redial, false};
constexpr InputEvent kMute{Input::Mute, false};
constexpr InputEvent kDrop{Input::Drop, false};

TEST(InputReportParser, ReportsHookChangesAndButtonReleases) {
    using Steps = std::vector<std::pair<HeadsetInputByte, Events>>;
    // Each step pairs a report with the events it must give. After 0x08, the report 0x01 both
    // releases mute and lifts the hook, but gives only the mute; the off-hook follows with the
    // next 0x01. If 0x00 comes instead, the off-hook was never reported and so no on-hook is due.
    const std::pair<const char*, Steps> cases[] = {
        {"a button fires once, on release", {{0x02, {}}, {0x02, {}}, {0x00, {kFlash}}, {0x00, {}}}},
        {"the hook fires on change", {{0x01, {kOffHook}}, {0x01, {}}, {0x00, {kOnHook}}, {0x00, {}}}},
        {"an off-hook waits for a report without releases", {{0x08, {}}, {0x01, {kMute}}, {0x01, {kOffHook}}}},
        {"an unreported off-hook needs no on-hook", {{0x08, {}}, {0x01, {kMute}}, {0x00, {}}}},
        {"an on-hook comes first", {{0x1F, {kOffHook}}, {0x00, {kOnHook, kFlash, kMute, kRedial, kDrop}}}},
        {"the upper bits mean nothing", {{0xE0, {}}, {0x00, {}}}},
    };
    for (const auto& [name, steps] : cases) {
        // The parser remembers earlier reports, so each case needs a new one.
        CInputReportParser parser(nullptr);
        for (const auto& [report, events] : steps) {
            EXPECT_EQ(parser.Parse(report), events) << name << ", at report " << int{report};
        }
    }
}

/// Answers each read with the next step of a script, and after those fails for ever.
class ScriptedChannel : public norv::ruvo::CallControl {
public:
    struct Throw {};
    using Step = std::variant<int, result_e, Throw>;

    explicit ScriptedChannel(std::deque<Step> script) : script_(std::move(script)) {}

    result_e receive_input(std::uint8_t& bits, const std::chrono::milliseconds& timeout) override {
        EXPECT_EQ(timeout.count(), 0);
        if (script_.empty()) {
            // A used-up script keeps failing without ending the worker, which goes on retrying
            // until it is stopped.
            return result_e::IoError;
        }
        const Step step = script_.front();
        script_.pop_front();
        if (std::holds_alternative<Throw>(step)) {
            throw norv::ruvo::ruvo_exception(result_e::IoError, L"broken");
        }
        if (const int* report = std::get_if<int>(&step)) {
            bits = static_cast<std::uint8_t>(*report);
            return result_e::Success;
        }
        return std::get<result_e>(step);
    }
    result_e send_output(const std::uint8_t&, const std::chrono::milliseconds&) override { return result_e::IoError; }
    result_e cancel_io() override { return result_e::Success; }

private:
    std::deque<Step> script_;
};

struct InputListener : IInputEventListener {
    explicit InputListener(test::Recorder<InputEvent>& sink) : events(sink) {}

    void OnInputEvent(const std::string& id, Input input, bool state) override {
        EXPECT_EQ(id, "headset");
        EXPECT_TRUE(CTaskExecutor::IsExecutorThread());
        events.add({input, state});
    }
    // The recorder belongs to the fixture, so it can still be checked after the listener has gone.
    test::Recorder<InputEvent>& events;
};

class InputEventWorker : public testing::Test {
protected:
    void TearDown() override { executor->DestroyInstance(); }

    // The braces construct the worker directly in the caller's variable, so it is neither copied
    // nor moved.
    CInputEventWorker start(std::deque<ScriptedChannel::Step> script) {
        return {"headset", std::make_shared<ScriptedChannel>(std::move(script)), listener, &logger};
    }

    test::RecordingLogger logger;
    test::Recorder<InputEvent> events;
    // Has to be declared after events, to which it takes a reference when it is built.
    std::shared_ptr<InputListener> listener = std::make_shared<InputListener>(events);
    std::shared_ptr<CTaskExecutor> executor = CTaskExecutor::GetInstance();
};

TEST_F(InputEventWorker, ReadsOnAfterFailuresAndEndsWhenTheDeviceHasGone) {
    // 0x11 lifts the hook and presses drop, which gives just the off-hook. The timeout and the
    // exception are passed over, 0x00 gives the on-hook and the drop, and DeviceRemoved ends the
    // thread before the last 0x01 is read.
    auto worker = start({0x11, result_e::IoTimedOut, ScriptedChannel::Throw{}, 0x00, result_e::DeviceRemoved, 0x01});
    ASSERT_TRUE(logger.wait_for("Closing read thread."));
    worker.Stop();
    executor->RunAndWait([] {});

    EXPECT_EQ(events.all(), (Events{kOffHook, kOnHook, kDrop}));
    EXPECT_TRUE(logger.has("Input report decimal: 17 hex: 11"));
    EXPECT_TRUE(logger.has("failed (Ruvo error code 4001)"));
    EXPECT_TRUE(logger.has("Exception in input worker threadbroken", velk::callcontrol::sdk::Error));
}

TEST_F(InputEventWorker, StopsWhileRetryingAndItsQueuedEventsOutliveTheListener) {
    executor->RunAndWait([&] {
        auto worker = start({0x01});
        // The failure comes after the 0x01, so its off-hook is already queued by then. It cannot
        // run before this task ends, and by that time the listener has gone.
        EXPECT_TRUE(logger.wait_for("failed (Ruvo error code"));
        worker.Stop();
        listener.reset();
    });
    executor->RunAndWait([] {});
    EXPECT_EQ(events.all(), Events{});
}

}  // namespace
}  // namespace wendle
