/*
 * Runs two headset_peer processes on one headset serial, so that they compete for the same
 * ownership lock, and follows them by the lines they print.
 */
#include <gtest/gtest.h>

#include "devicelib/base/text.h"
#include "tests/sim/usb_device.h"
#include "tests/support/child_process.h"

namespace {

// The bytes are printed in decimal: 128 is 0x80, 137 is 0x89 and 130 is 0x82.
constexpr char kIdle[] = "wrote 128";
constexpr char kRinging[] = "wrote 137";
constexpr char kTalking[] = "wrote 130";

/// The first process's headset rings, and the second one waits with a call of its own.
class TwoProcesses : public testing::Test {
protected:
    void SetUp() override {
        first.emplace("headset_peer", arguments_);
        ASSERT_EQ(first->read_line(), kIdle);
        ASSERT_EQ(ask(*first, "ring"), kRinging);

        second.emplace("headset_peer", arguments_);
        second->write_line("talk");
        // Reading "waited" as the very first line also proves that "talk" has written nothing so
        // far.
        ASSERT_EQ(ask(*second, "wait"), "waited");
    }

    static std::optional<std::string> ask(test::ChildProcess& process, const std::string& command) {
        process.write_line(command);
        return process.read_line();
    }

    std::optional<test::ChildProcess> first;
    std::optional<test::ChildProcess> second;

private:
    const std::vector<std::string> arguments_{norv::ruvo::to_utf8_string(sim::unique_serial())};
};

TEST_F(TwoProcesses, TakeTurnsOnOneHeadset) {
    EXPECT_EQ(ask(*first, "idle"), kIdle);
    EXPECT_EQ(second->read_line(), kTalking);

    first->write_line("ring");
    EXPECT_EQ(ask(*first, "wait"), "waited");
    EXPECT_EQ(second->finish(), 0);
    // The ring was kept while the second process owned the headset, and is written once that
    // process has ended.
    EXPECT_EQ(first->read_line(), kRinging);
    EXPECT_EQ(first->finish(), 0);
}

TEST_F(TwoProcesses, TheSurvivorTakesOverFromAKilledHolder) {
    first->kill();
    EXPECT_EQ(second->read_line(), kTalking);
    EXPECT_EQ(ask(*second, "idle"), kIdle);
    EXPECT_EQ(second->finish(), 0);
}

}  // namespace
