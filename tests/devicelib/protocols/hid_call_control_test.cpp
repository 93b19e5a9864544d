/*
 * Drives the call-control channel against a simulated headset: how it picks its report ids, how it
 * moves single bytes both ways, and how blocked transfers end. connect() plugs a headset into the
 * desk and opens a channel on it; a test then acts on the headset's side and compares what
 * receive() and send_output() give back. Tests may connect more than once, each time with a new
 * headset and channel.
 */
#include "devicelib/protocols/hid_call_control.h"

#include <gmock/gmock.h>

#include <future>

#include "tests/devicelib/recording_sink.h"
#include "tests/devicelib/thrown_by.h"
#include "tests/sim/channel/channel.h"
#include "tests/sim/desk.h"

namespace norv::ruvo {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

struct HidCallControl : testing::Test {
    ~HidCallControl() override {
        // Lets go of the headset before the desk is asked whether anything was left wrong.
        channel.reset();
        EXPECT_THAT(desk.problems(), ElementsAre());
    }

    void connect(const sim::HeadsetModel& model = {}, uint8_t in_id = 2, uint8_t out_id = 2) {
        headset = desk.plug_headset(model);
        // The model's shift flag goes to both ends, so the channel expects what the headset really
        // does.
        channel = std::make_unique<CCallControl>(std::make_unique<sim::Channel>(*headset, sim::Headset::kCallControl),
                                                 in_id, out_id, model.shifted_input);
    }

    /// The input byte, or minus the result.
    int receive(std::chrono::milliseconds timeout = test::kPatience) {
        uint8_t bits = 0;
        const result_e result = channel->receive_input(bits, timeout);
        // A byte gives 0 to 255 and a failure a negative number, so one int holds both; a read
        // that times out gives -4001.
        return result == result_e::Success ? bits : -static_cast<int>(result);
    }

    test::RecordingSink log;
    sim::Desk desk;
    std::shared_ptr<sim::Headset> headset;
    std::unique_ptr<CallControl> channel;
};

TEST_F(HidCallControl, UsesThePredefinedReportIdsAndElseTheDetectedOnes) {
    // Each row ends up with ids 4 and 5, so the same exchange must work and only the logged
    // verdict differs. An output id of zero is enough to count as not predefined: {2, 0} drops its
    // 2 as well and takes the detected pair.
    const struct {
        uint8_t in_id;
        uint8_t out_id;
        bool declared;
        const char* verdict;
    } cases[] = {
        {4, 5, true, "[PASSED]"},
        {0, 0, true, "[UNKNOWN], device not in the list, use 4,5"},
        {2, 0, true, "[UNKNOWN], device not in the list, use 4,5"},
        {4, 5, false, "[FAILED], using hard-coded values: 4,5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.verdict);
        // Empties the log, so that the verdict found below belongs to this row.
        log.lines().take();
        connect({.input_report_id = 4,
                 .output_report_id = 5,
                 .input_length = 3,
                 .output_length = 8,
                 .declares_hook_usages = c.declared},
                c.in_id, c.out_id);
        EXPECT_TRUE(log.contains(c.verdict));
        EXPECT_EQ(channel->send_output(0xA2, 0ms), result_e::Success);
        EXPECT_THAT(headset->outputs().all(), ElementsAre(0xA2));
        headset->send_input(0x09);
        EXPECT_EQ(receive(), 0x09);
    }
}

TEST_F(HidCallControl, TrustsThePredefinedIdsOverADescriptorThatDisagrees) {
    connect({}, 4, 5);
    EXPECT_TRUE(log.contains("[FAILED], expected 4,5 got 2,2"));
    // Goes out under the headset's own id 2, which a channel set to 4 passes over; the next report
    // carries id 4 and is the one received.
    headset->send_input(0x01);
    headset->send_report(sim::Headset::kCallControl, {4, 0x08});
    EXPECT_EQ(receive(), 0x08);
}

TEST_F(HidCallControl, RefusesADeviceWithoutIdsOrWithoutRoomForItsByte) {
    using testing::StartsWith;
    // With an output id of 0 the pair has to be detected, and this descriptor offers nothing to
    // detect.
    EXPECT_EQ(test::thrown_by([&] { connect({.declares_hook_usages = false}, 2, 0); }),
              "1001 Not supported device, could not auto-detect capabilities");
    // A length of 1 holds the report id but not the byte after it.
    EXPECT_THAT(test::thrown_by([&] { connect({.input_length = 1}); }), StartsWith("1001 "));
    EXPECT_THAT(test::thrown_by([&] { connect({.output_length = 0}); }), StartsWith("1001 "));
}

TEST_F(HidCallControl, SkipsForeignAndTruncatedReports) {
    connect();
    headset->send_report(sim::Headset::kCallControl, {3, 0x10});
    headset->send_report(sim::Headset::kCallControl, {2});
    headset->go_off_hook();
    EXPECT_EQ(receive(), 0x01);
    // Shows that the skipped reports were not kept for a later read.
    EXPECT_EQ(receive(1ms), -4001);
}

TEST_F(HidCallControl, MovesShiftedInputBackIntoPlace) {
    connect({.shifted_input = true});
    // The shifted byte is one bit too far left: 0x22 is 0010 0010, and moved right by one it is
    // 0001 0001, or 0x11.
    headset->send_report(sim::Headset::kCallControl, {2, 0x22});
    EXPECT_EQ(receive(), 0x11);
}

TEST_F(HidCallControl, AReadWithoutLimitEndsOnCancellationOrRemoval) {
    for (const int expected : {-4002, -1003}) {
        connect();
        auto result = std::async(std::launch::async, [&] { return receive(0ms); });
        // Without this wait the cancellation or removal could come before the read has begun, and
        // a blocked read would not be tested.
        ASSERT_TRUE(test::wait_until([&] { return headset->is_being_read(); }));
        // A pending read must not hold up a write on the same channel.
        EXPECT_EQ(channel->send_output(0x02, test::kPatience), result_e::Success);
        if (expected == -4002) {
            channel->cancel_io();
        } else {
            desk.unplug(headset);
        }
        EXPECT_EQ(result.get(), expected);
    }

    // A cancelled channel refuses what follows without asking the device, which it does not see go either.
    connect();
    channel->cancel_io();
    desk.unplug(headset);
    // Timeout 0 means no limit, so this returns only because the channel remembers its
    // cancellation; -4002, not the -1003 of a removal, shows that the device was not asked.
    EXPECT_EQ(receive(0ms), -4002);
    EXPECT_EQ(channel->send_output(0x02, 200ms), result_e::IoAborted);
}

TEST_F(HidCallControl, AWriteGivesUpAfterItsTimeout) {
    connect();
    headset->inject(sim::Fault::WriteStalls);
    EXPECT_EQ(channel->send_output(0x02, 1ms), result_e::IoTimedOut);
}

}  // namespace
}  // namespace norv::ruvo
