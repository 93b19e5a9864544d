#include "engine/softphone_event_handler_executor.h"

#include <gmock/gmock.h>

#include <future>

#include "common/task_executor.h"
#include "engine/softphone_event_handler.h"
#include "tests/support/recording_logger.h"

namespace wendle {
namespace {

using velk::callcontrol::sdk::CTaskExecutor;

TEST(SoftphoneEventHandlerExecutor, AQueuedCallOwnsItsArgumentsAndItsHandlerAndNoneFollowsTheReset) {
    test::RecordingLogger log;
    const auto calls = std::make_shared<CCallContext>();
    const auto executor = CTaskExecutor::GetInstance();
    std::promise<void> gate;
    executor->Post([opened = gate.get_future().share()] { opened.wait(); }, false);
    {
        CSoftphoneEventHandlerExecutor events(std::shared_ptr<CSoftphoneEventHandler>(new CSoftphoneEventHandler(
                                                  calls, &log, nullptr, nullptr, nullptr, nullptr, {}, {})),
                                              &log);
        std::string id = "before";
        events.SendIncomingCallEvent(id);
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

}  // namespace
}  // namespace wendle
