#include "devicelib/windows/p_device_io.h"

#include <array>
#include <atomic>
#include <functional>
#include <future>

#include "tests/devicelib/thrown_by.h"
#include "tests/devicelib/windows/machine_fixture.h"
#include "tests/support/recorder.h"

namespace norv::ruvo {
namespace {

using namespace std::chrono_literals;
using enum result_e;
using testing::ContainsRegex;
using testing::ElementsAre;

using Report = std::array<uint8_t, 2>;
using Outcome = std::pair<result_e, size_t>;

class TransferTest : public test::EitherWindowsTest {
protected:
    void TearDown() override {
        io.reset();
        EitherWindowsTest::TearDown();
    }

    Outcome read(transfer_timeout_t timeout = std::nullopt) {
        size_t count = 99;
        const result_e result = io->recv_input_report(input.data(), input.size(), count, timeout);
        return {result, count};
    }

    Outcome write(transfer_timeout_t timeout = test::kPatience) {
        const Report report{2, 0x22};
        size_t count = 99;
        const result_e result = io->send_output_report(report.data(), report.size(), count, timeout);
        return {result, count};
    }

    std::future<Outcome> start_blocked_read() {
        auto outcome = std::async(std::launch::async, [this] { return read(); });
        EXPECT_TRUE(test::wait_until([this] { return headset->is_being_read(); }));
        return outcome;
    }

    size_t requests_made() const { return machine.calls.count("ReadFile") + machine.calls.count("WriteFile"); }

    const std::shared_ptr<sim::Headset> headset = desk.plug_headset();
    std::unique_ptr<PDeviceIO> io = std::make_unique<PDeviceIO>(last_collection(), false);
    Report input{0xEE, 0xEE};
};

TEST_ON_EITHER_WINDOWS(TransferTest);

TEST_P(TransferTest, AWriteGoesThroughWhileAReadWaitsForItsReport) {
    auto reading = start_blocked_read();
    EXPECT_EQ(write(), Outcome(Success, 2));
    EXPECT_THAT(headset->outputs().all(), ElementsAre(0x22));

    headset->go_off_hook();
    EXPECT_EQ(reading.get(), Outcome(Success, 2));
    EXPECT_THAT(input, ElementsAre(2, 1));
    EXPECT_EQ(machine.calls.count("GetOverlappedResultEx") == 0, is_windows7());
}

TEST_P(TransferTest, AReadThatCompletesAtOnceReportsItsCount) {
    headset->go_off_hook();
    EXPECT_EQ(read(), Outcome(Success, 2));
}

TEST_P(TransferTest, ATimeoutTakesTheRequestBackAndLeavesTheChannelUsable) {
    for (const auto timeout : {0ms, 5ms}) {
        EXPECT_EQ(read(timeout), Outcome(IoTimedOut, 0));
        EXPECT_FALSE(headset->is_being_read());
    }
    EXPECT_THAT(input, ElementsAre(0, 0));
    headset->inject(sim::Fault::WriteStalls);
    EXPECT_EQ(write(5ms), Outcome(IoTimedOut, 0));
    EXPECT_FALSE(log.contains("error ["));

    headset->go_off_hook();
    EXPECT_EQ(read(), Outcome(Success, 2));
}

TEST_P(TransferTest, ATimeoutEndsOnlyItsOwnRequest) {
    auto reading = start_blocked_read();
    headset->inject(sim::Fault::WriteStalls);
    EXPECT_EQ(write(5ms), Outcome(IoTimedOut, 0));
    headset->go_off_hook();
    EXPECT_EQ(reading.get(), Outcome(Success, 2));
}

TEST_P(TransferTest, AReportThatArrivesJustBeforeTheTimeoutCancelsIsKept) {
    machine.calls.before("CancelIoEx", [this] { headset->go_off_hook(); });
    EXPECT_EQ(read(1ms), Outcome(Success, 2));
    EXPECT_THAT(input, ElementsAre(2, 1));
    EXPECT_FALSE(log.contains("error ["));
}

TEST_P(TransferTest, AReportThatArrivesThoughTheCancelWasAcceptedIsKept) {
    struct TooLateToCancel : sim::File {
        RequestId read(size_t, Completion done) override {
            pending = std::move(done);
            return 1;
        }
        bool cancel(RequestId) override {
            pending({ERROR_SUCCESS, {2, 8}});
            return true;
        }
        Completion pending;
    };
    io = std::make_unique<PDeviceIO>(
        machine.add_function(*headset, L"Ports", sim::kSerialClass, std::make_unique<TooLateToCancel>), true);

    EXPECT_EQ(read(1ms), Outcome(Success, 2));
    EXPECT_THAT(input, ElementsAre(2, 8));
}

TEST_P(TransferTest, ARequestThatCannotBeCancelledIsWaitedFor) {
    machine.calls.fail("CancelIoEx", ERROR_GEN_FAILURE);
    machine.calls.before("CancelIoEx",
                         [this] { machine.calls.before("GetOverlappedResult", [this] { desk.unplug(headset); }); });
    EXPECT_EQ(read(1ms), Outcome(DeviceRemoved, 0));
    EXPECT_TRUE(logged("failed to cancel I/O request, err: 31"));
}

TEST_P(TransferTest, AFailedWaitLeavesNoRequestBehind) {
    machine.calls.fail(is_windows7() ? "GetOverlappedResult" : "GetOverlappedResultEx", ERROR_GEN_FAILURE);
    EXPECT_NE(read().first, Success);
    EXPECT_FALSE(headset->is_being_read());
}

TEST_P(TransferTest, CancellingEndsABlockedReadAndRefusesWhatFollows) {
    auto reading = start_blocked_read();
    EXPECT_EQ(io->cancel_io(), Success);
    EXPECT_EQ(reading.get(), Outcome(IoAborted, 0));

    EXPECT_EQ(read(), Outcome(IoAborted, 0));
    EXPECT_EQ(write(), Outcome(IoAborted, 0));
    EXPECT_EQ(io->set_feature(input.data(), input.size()), IoAborted);
    EXPECT_EQ(requests_made(), 1u);
    EXPECT_EQ(io->cancel_io(), Success);
}

TEST_P(TransferTest, ACancelJustBeforeTheRequestStartsStillEndsIt) {
    machine.calls.before("ReadFile", [this] { io->cancel_io(); });
    EXPECT_EQ(read(test::kPatience), Outcome(IoAborted, 0));
}

TEST_P(TransferTest, UnpluggingEndsABlockedReadAndIsRemembered) {
    auto reading = start_blocked_read();
    desk.reboot(headset);
    EXPECT_EQ(reading.get(), Outcome(DeviceRemoved, 0));

    io->cancel_io();
    EXPECT_EQ(read(), Outcome(DeviceRemoved, 0));
    EXPECT_EQ(write(), Outcome(DeviceRemoved, 0));
    EXPECT_EQ(requests_made(), 1u);
}

TEST_P(TransferTest, AnyOtherFailureCostsOneTransfer) {
    headset->inject(sim::Fault::WriteFails);
    EXPECT_EQ(write(), Outcome(IoError, 0));
    EXPECT_TRUE(logged("write command failed with error code 31 [size=2, actual=0], timeout=30000"));

    EXPECT_EQ(write(std::nullopt), Outcome(Success, 2));
    EXPECT_TRUE(logged("critical []: PDeviceIO::perform_async_io: no timeout is specified for 'write'"));
}

/// What ends an IOCTL that the driver keeps, and what the caller hears of it.
TEST_P(TransferTest, AnIoctlThatTheDriverKeepsEndsWithItsTimeoutACancelOrTheDevice) {
    std::atomic<size_t> kept = 0;
    const std::wstring path = machine.add_function(
        *headset, L"USB", sim::kFirmwareClass, sim::control_driver([&](DWORD, const sim::Bytes&, const sim::Bytes&) {
            ++kept;
            return sim::Reply{ERROR_IO_PENDING};
        }));
    const struct {
        const char* ending;
        transfer_timeout_t timeout;
        std::function<void(PDeviceIO&)> end;
        result_e result;
    } cases[] = {
        {"a timeout", 5ms, {}, IoTimedOut},
        {"a cancel", std::nullopt, [](PDeviceIO& channel) { channel.cancel_io(); }, IoAborted},
        {"unplugging", std::nullopt, [this](PDeviceIO&) { desk.unplug(headset); }, DeviceRemoved},
    };
    for (const auto& [ending, timeout, end, result] : cases) {
        PDeviceIO channel(path, true);
        const size_t before = kept;
        auto outcome = std::async(std::launch::async, [&channel, timeout] {
            std::array<uint8_t, 4> out{};
            uint32_t returned = 99;
            return Outcome(channel.device_control(0x220010, nullptr, 0, out.data(), out.size(), returned, timeout,
                                                  /*clear_output=*/true),
                           returned);
        });
        if (end) {
            ASSERT_TRUE(test::wait_until([&] { return kept > before; })) << ending;
            end(channel);
        }
        const bool ended = outcome.wait_for(test::kPatience) == std::future_status::ready;
        EXPECT_TRUE(ended) << ending;
        if (!ended) {
            desk.unplug(headset);  // So that the test ends all the same.
        }
        EXPECT_EQ(outcome.get(), Outcome(result, 0)) << ending;
    }
}

/// A device that takes its time over each report.
struct SlowDevice : sim::UsbDevice {
    explicit SlowDevice(std::chrono::milliseconds output_time)
        : UsbDevice(
              {.collections = {
                   {.input_length = 2, .output_length = 2, .output_report_ids = {2}, .output_time = output_time}}}) {}

    void on_output_report(size_t, const sim::Bytes& report) override { received.add(report[1]); }

    test::Recorder<int> received;
};

TEST_P(TransferTest, AWriteTakesTheDevicesTimeWhichItsTimeoutMayCut) {
    // The first write's 5 ms run out with almost a second to spare before the device would have taken the report.
    const auto device = std::make_shared<SlowDevice>(1s);
    desk.plug(device);
    io = std::make_unique<PDeviceIO>(last_collection(), false);
    EXPECT_EQ(write(5ms), Outcome(IoTimedOut, 0));
    EXPECT_EQ(write(), Outcome(Success, 2));
    EXPECT_THAT(device->received.all(), ElementsAre(0x22));
}

class HidChannelTest : public test::MachineTest {
protected:
    HidChannelTest() { desk.plug(pad); }

    static std::array<size_t, 3> lengths(const HIDDeviceIO& io) {
        return {io.get_input_report_length(), io.get_output_report_length(), io.get_feature_report_length()};
    }

    // Input report 5, output report 6 and feature reports 7 and 8.
    const std::shared_ptr<sim::UsbDevice> pad = std::make_shared<sim::UsbDevice>(sim::Description{
        .product = L"Pad",
        .collections = {
            {.input_length = 4,
             .output_length = 3,
             .feature_length = 2,
             .input_report_ids = {5},
             .output_report_ids = {6},
             .feature_report_ids = {7, 8},
             .buttons = {{sim::ReportType::Input, 0xFF13, 0x20, 5}, {sim::ReportType::Output, 0xFF13, 0x20, 6}}}}});
};

TEST_F(HidChannelTest, TheCollectionTellsItsLengthsReportIdsAndStrings) {
    EXPECT_THAT(lengths(PDeviceIO(last_collection(), true)), ElementsAre(0, 0, 0));
    PDeviceIO io(last_collection(), false);
    EXPECT_THAT(lengths(io), ElementsAre(4, 3, 2));

    uint8_t id = 0;
    EXPECT_EQ(io.get_report_id_for_usage(hid_report_type_e::Input, 0xFF13, 0x20, id), Success);
    EXPECT_EQ(id, 5);
    EXPECT_EQ(io.get_report_id_for_usage(hid_report_type_e::Output, 0xFF13, 0x20, id), Success);
    EXPECT_EQ(io.get_report_id_for_usage(hid_report_type_e::Feature, 0xFF13, 0x20, id), IoNoInterface);
    EXPECT_EQ(id, 6);

    std::wstring text;
    EXPECT_EQ(io.get_indexed_string(text, sim::kProductString), Success);
    EXPECT_EQ(io.get_indexed_string(text, 9), InvalidParameter);
    machine.calls.fail("HidD_GetIndexedString", ERROR_SUCCESS);
    EXPECT_EQ(io.get_indexed_string(text, sim::kProductString), IoError);
    machine.calls.fail("HidD_GetIndexedString", ERROR_DEVICE_REMOVED);
    EXPECT_EQ(io.get_indexed_string(text, sim::kProductString), DeviceRemoved);
    EXPECT_EQ(text, L"Pad");
}

TEST_F(HidChannelTest, EachFeatureReportIsSetAndReadUnderItsOwnId) {
    PDeviceIO io(last_collection(), false);
    const Report set{7, 42};
    EXPECT_EQ(io.set_feature(set.data(), set.size()), Success);
    Report other{8, 0xEE};
    EXPECT_EQ(io.get_feature(other.data(), other.size()), Success);
    EXPECT_THAT(other, ElementsAre(8, 0));
    Report read{7, 0};
    EXPECT_EQ(io.get_feature(read.data(), read.size()), Success);
    EXPECT_EQ(read, set);

    Report undeclared{5, 1};
    EXPECT_EQ(io.set_feature(undeclared.data(), undeclared.size()), InvalidParameter);
    EXPECT_EQ(io.get_feature(undeclared.data(), undeclared.size()), InvalidParameter);
    EXPECT_THAT(undeclared, ElementsAre(5, 1));

    machine.calls.fail("HidD_GetFeature", ERROR_SUCCESS);
    EXPECT_EQ(io.get_feature(read.data(), read.size()), IoError);
    machine.calls.fail("HidD_GetFeature", ERROR_DEVICE_REMOVED);
    EXPECT_EQ(io.get_feature(read.data(), read.size()), DeviceRemoved);
    EXPECT_EQ(io.set_feature(set.data(), set.size()), DeviceRemoved);
}

TEST_F(HidChannelTest, ReportsCanTravelOnTheControlPipe) {
    struct ControlPipeIO : PDeviceIO {
        explicit ControlPipeIO(const std::wstring& path) : PDeviceIO(path, false) {
            output_report_mode_ = input_report_mode_ = report_mode_e::Control;
        }
    } io(last_collection());

    std::array<uint8_t, 4> report{6, 1, 2, 0xEE};
    size_t count = 0;
    EXPECT_EQ(io.send_output_report(report.data(), 3, count, 0ms), Success);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(machine.calls.count("HidD_SetOutputReport"), 1u);

    // The device answers with its current input report, which nobody has read from the interrupt pipe.
    pad->send_report(0, {5, 9, 8, 7});
    EXPECT_EQ(io.recv_input_report(report.data(), 4, count, 0ms), InvalidParameter);
    report[0] = 5;
    EXPECT_EQ(io.recv_input_report(report.data(), 4, count, 0ms), Success);
    EXPECT_THAT(report, ElementsAre(5, 9, 8, 7));
}

TEST_F(HidChannelTest, AFailureWhileOpeningThrowsAndLeavesNothingOpen) {
    const struct {
        const char* function;
        DWORD error;
        const char* thrown;
    } cases[] = {
        {"CreateFileW", ERROR_FILE_NOT_FOUND, "1003 .*PDeviceIO could not CreateFile"},
        {"HidD_GetPreparsedData", ERROR_GEN_FAILURE, "4005 .*Could not request device HID pre-parsed data"},
        {"HidP_GetCaps", static_cast<DWORD>(HIDP_STATUS_INTERNAL_ERROR), "4005 .*Could not request device HID caps"},
    };
    for (const auto& [function, error, thrown] : cases) {
        machine.calls.fail(function, error);
        EXPECT_THAT(test::thrown_by([&] { PDeviceIO(last_collection(), false); }), ContainsRegex(thrown));
    }
}

}  // namespace
}  // namespace norv::ruvo
