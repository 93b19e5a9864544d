#include "common/task_executor.h"

#include <gmock/gmock.h>

#include <future>
#include <stdexcept>

#include "tests/support/recorder.h"
#include "tests/support/wait.h"

namespace velk::callcontrol::sdk {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class TaskExecutor : public testing::Test {
protected:
    void TearDown() override { Destroy(); }

    void Destroy() {
        if (executor) {
            executor->DestroyInstance();
            executor.reset();
        }
    }

    std::function<void()> Record(int step) {
        return [this, step] { steps.add(step); };
    }

    /// Keeps the worker busy until the promise is set.
    std::promise<void> BlockWorker() {
        std::promise<void> gate;
        executor->Post([opened = gate.get_future().share()] { opened.wait(); }, false);
        return gate;
    }

    test::Recorder<int> steps;
    std::shared_ptr<CTaskExecutor> executor = CTaskExecutor::GetInstance();
};

TEST(TaskExecutorToCome, DoesNotRunWhatWasPostedBeforeItExisted) {
    test::Recorder<int> steps;
    CTaskExecutor::AddTask([&] { steps.add(1); }, false);
    CTaskExecutor::AddTask([&] { steps.add(2); }, true);
    const auto executor = CTaskExecutor::GetInstance();
    executor->RunAndWait([] {});
    executor->DestroyInstance();
    EXPECT_THAT(steps.all(), IsEmpty());
}

TEST_F(TaskExecutor, RunsTasksInOrderAndSurvivesOneThatThrows) {
    CTaskExecutor::AddTask(Record(1), false);
    CTaskExecutor::AddTask([] { throw 42; }, false);
    CTaskExecutor::AddTask(nullptr, false);
    executor->RunAndWait(Record(2));
    EXPECT_THAT(steps.all(), ElementsAre(1, 2));
}

TEST_F(TaskExecutor, InlinePostDrainsTheQueueOnlyOnTheWorker) {
    auto gate = BlockWorker();
    CTaskExecutor::AddTask(
        [&] {
            EXPECT_TRUE(CTaskExecutor::IsExecutorThread());
            CTaskExecutor::AddTask(Record(2), true);
            steps.add(3);
        },
        false);
    CTaskExecutor::AddTask(Record(1), true);
    EXPECT_FALSE(CTaskExecutor::IsExecutorThread());
    EXPECT_THAT(steps.all(), IsEmpty());

    gate.set_value();
    ASSERT_TRUE(steps.wait_for(3));
    EXPECT_THAT(steps.all(), ElementsAre(1, 2, 3));
}

TEST_F(TaskExecutor, OnceForgottenItTakesOnlyDirectPostsAndRunsThemBeforeItEnds) {
    auto gate = BlockWorker();
    executor->DestroyInstance();
    CTaskExecutor::AddTask(Record(1), false);
    executor->Post(Record(2), false);
    EXPECT_NE(CTaskExecutor::GetInstance(), executor);

    gate.set_value();
    Destroy();
    EXPECT_THAT(steps.all(), ElementsAre(2));
}

TEST_F(TaskExecutor, WithoutACurrentExecutorNoThreadIsTheExecutorThread) {
    executor->DestroyInstance();
    EXPECT_FALSE(CTaskExecutor::IsExecutorThread());
    executor->RunAndWait([&] {
        EXPECT_TRUE(executor->IsOwnThread());
        EXPECT_FALSE(CTaskExecutor::IsExecutorThread());
    });
}

TEST_F(TaskExecutor, MayLoseItsLastReferenceOnItsOwnThread) {
    auto gate = BlockWorker();
    executor->Post([&] { Destroy(); }, false);
    executor->Post(Record(1), false);
    // A thread that joins itself fails, and the destructor would have only stderr to say so.
    testing::internal::CaptureStderr();
    gate.set_value();
    EXPECT_TRUE(steps.wait_for(1));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(TaskExecutor, AnInlineDrainDoesNotBringDeferredWorkForward) {
    executor->RunAndWait([&] {
        executor->RunAfterCurrentTask(Record(3));
        executor->Post(Record(1), true);
        executor->Post(Record(4), false);
        steps.add(2);
    });
    ASSERT_TRUE(steps.wait_for(4));
    EXPECT_THAT(steps.all(), ElementsAre(1, 2, 3, 4));
}

TEST_F(TaskExecutor, WorkDeferredFromAnotherThreadIsReportedAndStillRunsOnTheWorker) {
    testing::internal::CaptureStderr();
    executor->RunAfterCurrentTask([&] { steps.add(executor->IsOwnThread() ? 1 : 0); });
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "CTaskExecutor::RunAfterCurrentTask: called off the executor's thread\n");
    ASSERT_TRUE(steps.wait_for(1)) << "the idle worker was never told";
    EXPECT_THAT(steps.all(), ElementsAre(1));
}

TEST_F(TaskExecutor, OnceForgottenItStillDefersWorkOfItsOwnThreadQuietlyAndInOrder) {
    // As when the last instance goes: a task makes the process forget its executor and then defers the release of what
    // it is still using.
    auto gate = BlockWorker();
    executor->Post(
        [&] {
            executor->DestroyInstance();
            executor->RunAfterCurrentTask(Record(2));
            executor->Post(Record(4), false);
            steps.add(1);
        },
        false);
    executor->Post(Record(3), false);

    testing::internal::CaptureStderr();
    gate.set_value();
    const bool all_ran = test::wait_until([&] { return steps.all().size() == 4; });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(all_ran) << testing::PrintToString(steps.all());
    EXPECT_THAT(steps.all(), ElementsAre(1, 2, 3, 4));
}

TEST_F(TaskExecutor, RunAndWaitNestsAndPassesFailuresOn) {
    executor->RunAndWait([&] { executor->RunAndWait(Record(1)); });
    EXPECT_THAT(steps.all(), ElementsAre(1));
    EXPECT_THROW(executor->RunAndWait([] { throw std::runtime_error("failed"); }), std::runtime_error);
}

}  // namespace
}  // namespace velk::callcontrol::sdk
