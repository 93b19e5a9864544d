#include "common/turn.h"

#include <gmock/gmock.h>

#include <future>
#include <stdexcept>

#include "common/task_executor.h"
#include "tests/support/recorder.h"
#include "tests/support/recording_logger.h"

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

    /// Queues work for a share of the turn, as a component's posted event does.
    void Queue(const std::string& f_strStep, const std::shared_ptr<Turn>& f_pTurn = nullptr,
               Turn::IfClosed f_eIfClosed = Turn::IfClosed::Drop) {
        executor->Post([this, f_strStep, f_pTurn = f_pTurn ? f_pTurn : turn,
                        f_eIfClosed] { f_pTurn->Take(Step(f_strStep), f_eIfClosed); },
                       false);
    }

    /// Makes the executor run what is queued, as a host does that posts to run at once from inside a listener call.
    void Drain() {
        executor->Post([] {}, true);
    }

    std::shared_ptr<CTaskExecutor> executor = CTaskExecutor::GetInstance();
    test::RecordingLogger log;
    const std::shared_ptr<Turn> turn = std::make_shared<Turn>(HostLog(&log), "mine");
    const std::shared_ptr<Turn> other = std::make_shared<Turn>(HostLog(&log), "other");
    test::Recorder<std::string> steps;
};

TEST_F(TurnOnTheExecutor, WorkQueuedBehindAnOperationWaitsForItEvenWhenADrainRunsIt) {
    // Work of another share waits as well: the operation may be in the middle of something that both share.
    Run([this] {
        turn->Take([this] {
            steps.add("A begins");
            Queue("B");
            Queue("C", other);
            Queue("D");
            Drain();  // runs B, C and D at once, inside A
            steps.add("A ends");
        });
    });
    EXPECT_THAT(steps.all(), ElementsAre("A begins", "A ends", "B", "C", "D"));
}

TEST_F(TurnOnTheExecutor, WhatTheOperationCallsItselfRunsAtOnceAlsoAfterADrainOrAPost) {
    // After a drain has ended, and after a post that does not drain, the operation is as deep as it was.
    Run([this] {
        turn->Take([this] {
            steps.add("A begins");
            turn->Take(Step("A's own"));
            Queue("B");
            Drain();
            other->Take(Step("A's own, of the other share, after the drain"));
            executor->Post([] {}, false);
            turn->Take(Step("A's own after a post"));
            steps.add("A ends");
        });
    });
    EXPECT_THAT(steps.all(), ElementsAre("A begins", "A's own", "A's own, of the other share, after the drain",
                                         "A's own after a post", "A ends", "B"));
}

TEST_F(TurnOnTheExecutor, WaitingWorkThatIsInterruptedInTurnKeepsTheOrderSeveralDrainsDeep) {
    // A is interrupted and B and E wait. When B's turn comes, B is interrupted too, and lets C and D run: they wait
    // for B, and behind E, which came first.
    Run([&] {
        turn->Take([&] {
            steps.add("A begins");
            executor->Post(
                [&] {
                    turn->Take([&] {
                        steps.add("B begins");
                        Queue("C");
                        Queue("D", other);
                        Drain();
                        steps.add("B ends");
                    });
                },
                false);
            executor->Post(
                [&] {
                    other->Take([&] {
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
    EXPECT_THAT(steps.all(), ElementsAre("A begins", "A ends", "B begins", "B ends", "E begins", "E ends", "C", "D"));
}

TEST_F(TurnOnTheExecutor, ClosingDropsWhatWaitsAndWhatComesLaterButRunsWhatMustNotBeLost) {
    Run([this] {
        turn->Take([this] {
            steps.add("A begins");
            Queue("B");
            Queue("C", other);
            Queue("D, which must not be lost", turn, Turn::IfClosed::RunAtClose);
            executor->Post(
                [this] {
                    steps.add("closing");  // as the instance's reset does inside A
                    turn->Close();
                    steps.add("closed");
                },
                false);
            Queue("E");
            Drain();
            steps.add("A ends");
        });
        Queue("F");
    });
    EXPECT_THAT(steps.all(), ElementsAre("A begins", "closing", "D, which must not be lost", "closed", "A ends", "C"));
    EXPECT_TRUE(turn->IsClosed());
    EXPECT_EQ(log.count("[Turn] mine: work dropped, as its turn has closed"), 3U);  // B, E and F
}

TEST_F(TurnOnTheExecutor, AClosingFromInsideWorkThatAnEarlierClosingRunsRunsWhatThatOneHasNotReached) {
    // B runs at the first closing and drains, which brings a second closing forward, as a reset that waits behind the
    // first is brought forward: C must run before the second closing returns, not after it.
    Run([this] {
        turn->Take([this] {
            steps.add("A begins");
            executor->Post(
                [this] {
                    turn->Take(
                        [this] {
                            steps.add("B begins");
                            Drain();
                            steps.add("B ends");
                        },
                        Turn::IfClosed::RunAtClose);
                },
                false);
            Queue("C", turn, Turn::IfClosed::RunAtClose);
            executor->Post([this] { turn->Close(); }, false);
            executor->Post(
                [this] {
                    steps.add("closing again");
                    turn->Close();
                    steps.add("closed again");
                },
                false);
            Drain();
            steps.add("A ends");
        });
    });
    EXPECT_THAT(steps.all(),
                ElementsAre("A begins", "B begins", "closing again", "C", "closed again", "B ends", "A ends"));
}

TEST_F(TurnOnTheExecutor, FailingWorkIsLoggedAndWhatWaitsBehindItRuns) {
    Run([this] {
        turn->Take([this] {
            Queue("B");
            Queue("C", other);
            Drain();
            throw std::runtime_error("host fault");
        });
        turn->Take(Step("D"));
    });
    EXPECT_THAT(steps.all(), ElementsAre("B", "C", "D"));
    EXPECT_TRUE(log.has("[Turn] mine: work failed: host fault", velk::callcontrol::sdk::Error));
}

/// A host's logger that keeps each line and then throws.
class ThrowingLogger : public test::RecordingLogger {
public:
    void Log(int f_nLevel, const std::string& f_strText) override {
        RecordingLogger::Log(f_nLevel, f_strText);
        throw std::runtime_error("logger fault");
    }
};

TEST_F(TurnOnTheExecutor, ALoggerThatThrowsNeitherEscapesATakeNorLeavesTheTurnHeld) {
    // Each of the share's log lines throws: the one that tells of B waiting, the one that tells of A failing and the
    // one that tells of E being dropped. B still runs behind A, and D, which comes inside a drain in C, waits for C
    // alone rather than for a turn that nobody gives back.
    ThrowingLogger l_throwing;
    const auto l_pLoud = std::make_shared<Turn>(HostLog(&l_throwing), "loud");
    Run([&] {
        EXPECT_NO_THROW(l_pLoud->Take([&] {
            Queue("B", l_pLoud);
            Drain();
            throw std::runtime_error("host fault");
        }));
        EXPECT_NO_THROW(turn->Take([&] {
            steps.add("C begins");
            Queue("D");
            Drain();
            steps.add("C ends");
        }));
        l_pLoud->Close();
        EXPECT_NO_THROW(l_pLoud->Take(Step("E")));
    });
    EXPECT_THAT(steps.all(), ElementsAre("B", "C begins", "C ends", "D"));
    EXPECT_TRUE(l_throwing.has("[Turn] loud: work waits"));
    EXPECT_TRUE(l_throwing.has("[Turn] loud: work failed: host fault", velk::callcontrol::sdk::Error));
    EXPECT_TRUE(l_throwing.has("[Turn] loud: work dropped"));
}

}  // namespace
}  // namespace velk::common
