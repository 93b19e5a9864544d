/*
 * Checks how queued follow-up actions are matched to call events and how they expire. The
 * fixture's clock is `now`, which stands still unless a test moves it, and an action appends its
 * letter to `ran`, so one string shows what ran and in which order.
 */
#include "engine/call_event_sequencer.h"

#include <gmock/gmock.h>

#include "tests/support/recording_logger.h"

namespace wendle {
namespace {

using namespace std::chrono_literals;
constexpr auto CALL_HELD = CallEventType::CALL_HELD;
constexpr auto CALL_ENDED = CallEventType::CALL_ENDED;

class Sequencer : public testing::Test {
protected:
    void Add(char name, CallEventType type, const std::string& call) {
        sequencer.AddSequence({[this, name] { ran += name; }, 500, type, call});
    }

    test::RecordingLogger log;
    CCallEventSequencer::TimePoint now;
    CCallEventSequencer sequencer{&log, [this] { return now; }};
    std::string ran;
};

TEST_F(Sequencer, EachEventRunsOneMatchingSequenceEvenOfEqualDeadlines) {
    Add('a', CALL_ENDED, "1");
    Add('b', CALL_ENDED, "1");
    sequencer.OnCallEvent({CALL_HELD, "1"});
    sequencer.OnCallEvent({CALL_ENDED, "2"});
    EXPECT_EQ(ran, "");

    // Two events use up the two sequences in the order they were added; the third finds none left.
    for (const char* expected : {"a", "ab", "ab"}) {
        sequencer.OnCallEvent({CALL_ENDED, "1"});
        EXPECT_EQ(ran, expected);
    }
}

TEST_F(Sequencer, ASequenceExpiresMoreThanTwoSecondsAfterItsDeadline) {
    Add('a', CALL_HELD, "1");
    Add('b', CALL_HELD, "2");
    // The limit is the 500 ms deadline plus 2000 ms. At 2500.9 ms the age still counts as 2500, so
    // 'a' runs; at 2501 ms it is over, so 'b' is removed.
    now += 2500ms + 900us;
    sequencer.OnCallEvent({CALL_HELD, "1"});
    now += 100us;
    sequencer.OnCallEvent({CALL_HELD, "2"});

    EXPECT_EQ(ran, "a");
    EXPECT_TRUE(log.has("Call sequence removed for call ID 2Call Event is CALL_HELD"));
}

}  // namespace
}  // namespace wendle
