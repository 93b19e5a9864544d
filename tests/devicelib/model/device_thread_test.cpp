/*
 * Drives a scripted device's thread and checks how its loop answers posted tasks, pause, resume,
 * restart and terminate. The on_finish callback plays the thread body: it keeps asking
 * get_next_action what to do and records the answers, while posted tasks record their number. The
 * recorders are filled on the device thread and read by the test. Set on_finish before start(),
 * because the thread may reach it at once.
 */
#include "tests/devicelib/model/scripted_model.h"

namespace norv::ruvo {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::IsEmpty;
using action_e = NestedEnumeratorInterface::action_e;

class DeviceThread : public ScriptedModel {
protected:
    // The lambdas handed to the device write to done and actions, so the thread is told to end
    // before those members are destroyed.
    ~DeviceThread() override { thread.terminate(); }

    void start() { device->get_device_thread().start(device); }
    void post(int task) {
        device->get_action_queue().post([this, task] { done.add(task); });
    }

    void record_actions(std::chrono::milliseconds cycle) {
        device->on_finish = [this, cycle] {
            action_e action{};
            do {
                action = thread.get_next_action(cycle);
                actions.add(action);
            } while (action != action_e::Terminate);
        };
    }

    const std::shared_ptr<ScriptedDevice> device = make_device();
    // Refers into device and so has to be declared after it; members are initialised in
    // declaration order.
    NestedEnumeratorInterface& thread = device->get_nested_enumerator();
    Recorder<int> done;
    Recorder<action_e> actions;
};

TEST_F(DeviceThread, RunsTasksInOrderUnderItsNameAndSurvivesOneThatThrows) {
    post(1);
    // Queued between 1 and 2, so task 2 runs only if the loop outlives the exception.
    device->get_action_queue().post([] { throw ruvo_exception(result_e::DeviceRemoved, L"gone"); });
    start();
    start();
    post(2);
    ASSERT_TRUE(done.wait_for(2));
    EXPECT_THAT(done.all(), ElementsAre(1, 2));
    EXPECT_TRUE(log.contains("critical [ne_" + to_utf8_string(device->get_log_name()) +
                             "]: get_next_action: Task failed due to unhandled C++ exception: gone"));
    EXPECT_TRUE(log.contains("Device thread is already running [1]"));
}

TEST_F(DeviceThread, EveryOperationInterruptsACycleAndPauseWaitsForTheDevicesReaction) {
    record_actions(kForever);
    start();
    thread.pause();
    // Needs no waiting: pause() returns after the loop has been handed Pause.
    EXPECT_EQ(actions.count(action_e::Pause), 1u);
    // Pausing twice yields no second Pause, just as the surplus resume() below yields no second
    // Run but a log entry.
    thread.pause();
    post(1);
    EXPECT_THAT(done.all(), IsEmpty());
    thread.resume();
    EXPECT_TRUE(done.wait_for(1));
    thread.resume();
    EXPECT_TRUE(log.contains("Unexpected state when resuming enumeration [1]"));

    thread.pause();
    // Queued while paused and dropped by terminate(), which is why 2 is missing after the restart.
    post(2);
    thread.terminate();
    EXPECT_THAT(actions.all(), ElementsAre(action_e::Pause, action_e::Run, action_e::Pause, action_e::Terminate));

    thread.restart();
    post(3);
    EXPECT_TRUE(done.wait_for(3));
    EXPECT_THAT(done.all(), ElementsAre(1, 3));
}

TEST_F(DeviceThread, ACycleThatRunsOutSaysWhetherTheThreadIsPaused) {
    // With nothing to interrupt it, a 1 ms cycle soon runs out: the answer is Run normally and
    // Wait while paused.
    record_actions(std::chrono::milliseconds(1));
    start();
    EXPECT_TRUE(actions.wait_for(action_e::Run));
    thread.pause();
    EXPECT_TRUE(actions.wait_for(action_e::Wait));
}

TEST_F(DeviceThread, ABodyThatFailsReleasesAWaitingPause) {
    device->on_finish = [this] {
        // Returns once pause() interrupts it. The body then throws instead of asking again, so the
        // failure path has to release the caller of pause().
        thread.get_next_action(kForever);
        throw ruvo_exception(result_e::DeviceIsInRecovery, L"scripted");
    };
    start();
    thread.pause();
    EXPECT_TRUE(log.contains("device [A] is in recovery, stop nested enumeration: scripted"));
    EXPECT_TRUE(log.contains("somebody is waiting for another state (2), cancelling wait"));
    thread.pause();
    EXPECT_TRUE(log.contains("Enumeration thread not running"));
}

TEST_F(DeviceThread, CanBeTerminatedAfterAnExceptionOfAnyKind) {
    device->on_finish = [] { throw 42; };
    start();
    thread.terminate();
    EXPECT_TRUE(log.contains("terminated for device [A] due to unhandled C++ exception: unknown"));
}

TEST_F(DeviceThread, BeforeItsStartHasNothingToRestartAndDropsItsTasksWhenStopped) {
    post(1);
    thread.restart();
    // A thread that was never started answers Terminate, so a body asking for its next action
    // would leave its loop.
    EXPECT_EQ(thread.get_next_action(std::chrono::milliseconds(0)), action_e::Terminate);
    device->get_device_thread().stop();
    start();
    post(2);
    EXPECT_TRUE(done.wait_for(2));
    EXPECT_THAT(done.all(), ElementsAre(2));
}

}  // namespace
}  // namespace norv::ruvo
