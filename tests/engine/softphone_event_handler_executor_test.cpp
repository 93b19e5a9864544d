/*
 * Blocks the task executor's worker, makes calls through the wrapper while nothing can run, and
 * then checks which of them reach the wrapped handler and in which order. Once the gate opens,
 * RunAndWait returns only behind the work queued earlier, so the results must be read after it;
 * read sooner, they would race with the worker. One test uses the real handler to check lifetimes
 * and copied arguments, the other a recording one to check order. Both destroy the executor's
 * instance at the end.
 */
#include "engine/softphone_event_handler_executor.h"

#include <gmock/gmock.h>

#include <future>

#include "common/task_executor.h"
#include "engine/softphone_event_handler.h"
#include "tests/support/recorder.h"
#include "tests/support/recording_logger.h"

namespace wendle {
namespace {

using velk::callcontrol::sdk::CTaskExecutor;

/// Keeps the executor's worker busy until the promise is set, so that the calls made meanwhile queue up.
std::promise<void> HoldWorker(CTaskExecutor& f_executor) {
    std::promise<void> gate;
    // The shared future keeps this lambda copyable, which a plain std::future would not. Post has
    // to return while the task still waits, because the test that opens the gate receives it only
    // afterwards.
    f_executor.Post([opened = gate.get_future().share()] { opened.wait(); }, false);
    return gate;
}

TEST(SoftphoneEventHandlerExecutor, AQueuedCallOwnsItsArgumentsAndItsHandlerAndNoneFollowsTheReset) {
    test::RecordingLogger log;
    const auto calls = std::make_shared<CCallContext>();
    const auto executor = CTaskExecutor::GetInstance();
    std::promise<void> gate = HoldWorker(*executor);
    {
        // The test keeps no reference of its own to the handler, so once the block ends only
        // queued work can keep it alive.
        CSoftphoneEventHandlerExecutor events(std::shared_ptr<CSoftphoneEventHandler>(new CSoftphoneEventHandler(
                                                  calls, &log, nullptr, nullptr, nullptr, nullptr, {}, {})),
                                              &log);
        std::string id = "before";
        events.SendIncomingCallEvent(id);
        // A queued call that referred to this string instead of copying it would report "after"
        // when the worker gets to it.
        id = "after";
        events.ResetSoftphoneHandler();
        events.ResetSoftphoneHandler();
        events.SendIncomingCallEvent(id);
    }
    EXPECT_FALSE(log.has("CSoftphoneEventHandler destructor"));

    gate.set_value();
    executor->RunAndWait([] {});
    EXPECT_THAT(calls->GetCalls(), testing::ElementsAre(testing::Field(&CallInfo::callId, "before")));
    EXPECT_EQ(log.count("ResetSoftphoneHandler"), 1U);
    EXPECT_TRUE(log.has("CSoftphoneEventHandler destructor"));
    executor->DestroyInstance();
}

/// Records what it is asked to do; its login has the executor run what is queued, as a listener inside it may.
class InterruptedLogin final : public velk::callcontrol::sdk::ISoftphoneEventHandler {
public:
    test::Recorder<std::string> steps;

    void SendLoginEvent() override {
        steps.add("login begins");
        // The login runs on the worker, so this lets queued work run between its two recorded
        // steps.
        CTaskExecutor::AddTask([] {}, true);
        steps.add("login ends");
    }
    void SendLogoutEvent() override { steps.add("logout"); }
    void ResetSoftphoneHandler() override { steps.add("reset"); }
    void SendOutgoingCallEvent(const std::string&) override {}
    void SendIncomingCallEvent(const std::string&) override {}
    void SendActiveCallEvent(const std::string&) override {}
    void SendHoldCallEvent(const std::string&) override {}
    void SendEndCallEvent(const std::string& f_strCallId) override { steps.add("end " + f_strCallId); }
    void SendActiveDeviceChanged(bool, const std::string&) override {}
    void SendMuteStatus(bool) override {}
    void RequestSystemInformation() override {}
    void SetPresentingStatus(bool) override {}
    void SetIMNotificationEvent() override {}
    void SetPresenceStatus(const std::string&) override {}
    void SetDNDStatus(bool) override {}
};

TEST(SoftphoneEventHandlerExecutor, AnEventQueuedBehindAnInterruptedOneWaitsForItButTheResetDoesNot) {
    test::RecordingLogger log;
    const auto inner = std::make_shared<InterruptedLogin>();
    const auto executor = CTaskExecutor::GetInstance();
    std::promise<void> gate = HoldWorker(*executor);
    CSoftphoneEventHandlerExecutor events(inner, &log);
    events.SendLoginEvent();
    events.SendLogoutEvent();
    events.SendEndCallEvent("c1");
    events.SendEndCallEvent("c2");
    gate.set_value();
    executor->RunAndWait([] {});
    EXPECT_THAT(inner->steps.all(), testing::ElementsAre("login begins", "login ends", "logout", "end c1", "end c2"));
    // Empties the record, so that the second list starts at its own login.
    inner->steps.take();

    // Nothing runs behind the reset: the end of a call runs before it, and the rest goes.
    gate = HoldWorker(*executor);
    // The queue becomes login, end c1, logout, end c2, reset. The reset gets through while the
    // login is still inside AddTask, with both ends delivered ahead of it. Logout is the one piece
    // of work dropped, hence the count of 1.
    events.SendLoginEvent();
    events.SendEndCallEvent("c1");
    events.SendLogoutEvent();
    events.SendEndCallEvent("c2");
    events.ResetSoftphoneHandler();
    gate.set_value();
    executor->RunAndWait([] {});
    EXPECT_THAT(inner->steps.all(), testing::ElementsAre("login begins", "end c1", "end c2", "reset", "login ends"));
    EXPECT_EQ(log.count("[Turn] CSoftphoneEventHandlerExecutor: work dropped, as its turn has closed"), 1U);
    executor->DestroyInstance();
}

}  // namespace
}  // namespace wendle
