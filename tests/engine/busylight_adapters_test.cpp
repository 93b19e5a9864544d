/*
 * Checks the adapters that carry BusyLight log lines to the host's logger and BusyLight tasks to
 * the shared executor thread. Both tests call the adapter itself and look at the far end, a
 * recording logger or a flag that the task sets.
 */
#include "engine/busylight_adapters.h"

#include <gmock/gmock.h>

#include <atomic>

#include "tests/support/recording_logger.h"

namespace velk::callcontrol::sdk {
namespace {

TEST(BusyLightLogger, PassesTheHostsLevelsOnAndAnyOtherAsError) {
    const struct {
        int given;
        int passed;
    } cases[] = {{Warning, Warning}, {Info, Info}, {Debug, Debug}, {Error, Error}, {4, Error}, {7, Error}, {-1, Error}};
    for (const auto& expected : cases) {
        test::RecordingLogger host;
        CBusyLightLogger(&host).Log(expected.given, "[CBLController] line " + std::to_string(expected.given));
        EXPECT_EQ(host.count("[CBLController] line " + std::to_string(expected.given), expected.passed), 1U)
            << expected.given << "\n"
            << host.dump();
    }
}

TEST(BLControllerTaskExecutor, PostsToTheExecutorThread) {
    const auto executor = CTaskExecutor::GetInstance();
    std::atomic<bool> on_executor = false;
    velk_sdk::internal::bl_controller::CBLControllerTaskExecutor().Post(
        [&] { on_executor = CTaskExecutor::IsExecutorThread(); });
    // The empty task queues behind the posted one, so once it has run, the flag has been written
    // and can be read.
    executor->RunAndWait([] {});
    EXPECT_TRUE(on_executor);
    executor->DestroyInstance();
}

}  // namespace
}  // namespace velk::callcontrol::sdk
