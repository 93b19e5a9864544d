#include "common/turn.h"

#include <gmock/gmock.h>

#include <future>

#include "common/task_executor.h"
#include "tests/support/recorder.h"

namespace velk::common {
namespace {

using callcontrol::sdk::CTaskExecutor;
using testing::ElementsAre;

/// Runs a scene on the executor's thread, where turns are used, with the worker held until all of it is queued.
class TurnOnTheExecutor : public testing::Test {
protected:
    void TearDown() override { executor->DestroyInstance(); }

    void Run(std::function<void()> f_scene) {
        executor->RunAndWait(f_scene);
        executor->RunAndWait([] {});  // and whatever the scene posted
    }

    std::function<void()> Step(const std::string& f_strStep) {
        return [this, f_strStep] { steps.add(f_strStep); };
    }

    /// Queues work for the turn, as a component's posted event does.
    void Queue(const std::string& f_strStep) {
        executor->Post([this, f_strStep] { turn.Take(Step(f_strStep)); }, false);
    }

    /// Makes the executor run what is queued, as a host does that posts to run at once from inside a listener call.
    void Drain() {
        executor->Post([] {}, true);
    }

    std::shared_ptr<CTaskExecutor> executor = CTaskExecutor::GetInstance();
    Turn turn;
    test::Recorder<std::string> steps;
};

TEST_F(TurnOnTheExecutor, WorkQueuedBehindAnOperationWaitsForItEvenWhenADrainRunsIt) {
    Run([this] {
        turn.Take([this] {
            steps.add("A begins");
            Queue("B");
            Queue("C");
            Drain();  // runs B and C at once, inside A
            steps.add("A ends");
        });
    });
    EXPECT_THAT(steps.all(), ElementsAre("A begins", "A ends", "B", "C"));
}

TEST_F(TurnOnTheExecutor, WhatTheOperationCallsItselfRunsAtOnce) {
    Run([this] {
        turn.Take([this] {
            steps.add("A begins");
            turn.Take(Step("A's own"));
            steps.add("A ends");
        });
    });
    EXPECT_THAT(steps.all(), ElementsAre("A begins", "A's own", "A ends"));
}

TEST_F(TurnOnTheExecutor, WaitingWorkThatIsInterruptedInTurnKeepsTheOrderSeveralDrainsDeep) {
    // A is interrupted and B waits. When B's turn comes, B is interrupted too, and lets C and D run: they wait for B.
    // Another component's work, E, runs inside A at once, and its own interruption does not change the order.
    Turn other;
    Run([&] {
        turn.Take([&] {
            steps.add("A begins");
            executor->Post(
                [&] {
                    turn.Take([&] {
                        steps.add("B begins");
                        Queue("C");
                        Queue("D");
                        Drain();
                        steps.add("B ends");
                    });
                },
                false);
            executor->Post(
                [&] {
                    other.Take([&] {
                        steps.add("E begins");
                        Drain();
                        steps.add("E ends");
                    });
                },
                false);
            Drain();
            steps.add("A ends");
        });
    });
    EXPECT_THAT(steps.all(), ElementsAre("A begins", "E begins", "E ends", "A ends", "B begins", "B ends", "C", "D"));
}

TEST_F(TurnOnTheExecutor, ClosingDropsWhatWaitsAndWhatComesLater) {
    Run([this] {
        turn.Take([this] {
            steps.add("A begins");
            Queue("B");
            executor->Post([this] { turn.Close(); }, false);  // the instance is reset inside A
            Queue("C");
            Drain();
            steps.add("A ends");
        });
        Queue("D");
    });
    EXPECT_THAT(steps.all(), ElementsAre("A begins", "A ends"));
    EXPECT_TRUE(turn.IsClosed());
}

TEST_F(TurnOnTheExecutor, AFailingOperationGivesTheTurnBackAndWhatWaitsRunsBeforeTheNextWork) {
    Run([this] {
        EXPECT_THROW(turn.Take([this] {
            Queue("B");
            Drain();
            throw std::runtime_error("host fault");
        }),
                     std::runtime_error);
        turn.Take(Step("C"));
    });
    EXPECT_THAT(steps.all(), ElementsAre("B", "C"));
}

}  // namespace
}  // namespace velk::common
