/*
 * Tests the busylight's request and answer protocol byte by byte over a simulated channel. Most
 * requests follow one path: old input is drained, the request is sent, and blocks are read until
 * one answers it. The firmware commands largely leave out the draining and do not skip foreign
 * answers. The fixture connects a default light before each test, and tamper() changes what that
 * light answers. Failures come back as results, except that a removal outside the drain is thrown.
 */
#include "devicelib/protocols/kel_protocol.h"

#include <gmock/gmock.h>

#include <future>

#include "tests/devicelib/recording_sink.h"
#include "tests/devicelib/thrown_by.h"
#include "tests/sim/channel/channel.h"
#include "tests/sim/desk.h"

namespace norv::ruvo::kel {
namespace {

using namespace std::chrono_literals;
using sim::Bytes;
using std::chrono::milliseconds;
using testing::ElementsAre;

// Requests are compared whole, so the zeros that fill up the 64 bytes are checked too.
Bytes block(Bytes head) {
    head.resize(64);
    return head;
}

struct KelProtocol : testing::Test {
    ~KelProtocol() override {
        // Closes the channel before the desk is asked for problems.
        protocol.reset();
        EXPECT_THAT(desk.problems(), ElementsAre());
    }

    // SetUp has already connected a default light; calling this again replaces both light and
    // protocol.
    void connect(const sim::LightModel& model = {}) {
        light = desk.plug_light(model);
        protocol = std::make_unique<Protocol>(std::make_shared<sim::Channel>(*light, sim::Light::kProtocol));
    }

    void SetUp() override { connect(); }

    void answer_with(const Bytes& answer, size_t times = 1) {
        // Captures by value, because the light uses the function after this call has returned.
        // With times at 0 the light receives requests but does not answer.
        light->tamper([=](const Bytes&) { return std::vector<Bytes>(times, answer); });
    }

    /// Puts `count` copies of `stray` before each right answer.
    void precede_answers_with(const Bytes& stray, size_t count) {
        light->tamper([=](const Bytes& answer) {
            std::vector<Bytes> blocks(count, stray);
            blocks.push_back(answer);
            return blocks;
        });
    }

    // Serves as the plain exchange wherever a test is about the protocol's handling and not about
    // a command.
    result_e set_volume() { return protocol->set_volume(SetVolume::Request(3)); }

    test::RecordingSink log;
    sim::Desk desk;
    std::shared_ptr<sim::Light> light;
    std::unique_ptr<Protocol> protocol;
};

TEST_F(KelProtocol, ReadsSerialAndFirmwareVersion) {
    for (const std::wstring expected : {L"", L"AB12", L"ABCDEFGHIJ0123456789"}) {
        connect({.serial = expected, .firmware = {2, 10, 255}});
        // The old text must go even when the light's serial is empty.
        std::wstring serial = L"old";
        FirmwareVersion version;
        EXPECT_EQ(protocol->get_serial_number(serial), result_e::Success);
        EXPECT_EQ(protocol->get_firmware_version(version), result_e::Success);
        EXPECT_EQ(serial, expected);
        EXPECT_EQ(version.to_string(), L"2.10.255");
        // Both queries send the same request; one kind of answer holds the serial as well as the
        // version.
        EXPECT_THAT(light->packets().all(), ElementsAre(block({1, 3, 1}), block({1, 3, 1})));
    }
    EXPECT_FALSE(log.contains("error"));
}

TEST_F(KelProtocol, AnInvalidCommandInThePastIsOnlyLogged) {
    light->tamper([](Bytes answer) {
        // This flag is about an earlier command, so the present answer is still good and its
        // serial is used.
        answer[29] = 1;
        return std::vector<Bytes>{answer};
    });
    std::wstring serial;
    EXPECT_EQ(protocol->get_serial_number(serial), result_e::Success);
    EXPECT_EQ(serial, light->model().serial);
    EXPECT_TRUE(log.contains("error []: KEL device received an invalid command"));
}

TEST_F(KelProtocol, ClampsTimesToWhatTheirFieldsHold) {
    constexpr color_t first{1, 2, 3};
    constexpr color_t second{4, 5, 6};
    // The error lines that one request causes, in their order; a ringtone's duration is clamped as it is made.
    const auto errors_of = [&](const std::function<void()>& send) {
        log.lines().take();
        send();
        std::vector<std::string> errors;
        for (std::string& line : log.lines().take()) {
            if (line.starts_with("error")) {
                errors.push_back(std::move(line));
            }
        }
        return errors;
    };
    // The four bytes of the duration differ, so their order shows: 0x0A0B0C0D is sent as 0D 0C 0B
    // 0A, lowest byte first.
    const auto flash = [&](milliseconds on, milliseconds off) {
        return errors_of([&] { protocol->set_led_lights({first, second, led_mode_e::Flash, 0x0A0B0C0D, on, off}); });
    };
    const auto breathe = [&](milliseconds time) {
        return errors_of([&] { protocol->set_led_lights({first, second, led_mode_e::Breath, time}); });
    };
    const auto ring = [&](milliseconds time) {
        return errors_of([&] { protocol->play_ringtone({2, play_mode_e::Timed, time}); });
    };
    const auto line = [](const char* text) { return testing::EndsWith(std::string("]: ") + text); };

    // Both values lie exactly on a limit and pass without a complaint.
    EXPECT_THAT(flash(20ms, 65535ms), ElementsAre());
    // Both upper limits are told before both lower ones.
    EXPECT_THAT(flash(19ms, 70000ms), ElementsAre(line("KEL flash off time exceeds limit: 65535 ms"),
                                                  line("KEL flash on time must be >= 20 ms")));
    // 65536 is sent as 65535 and -1 as 20, the same limits as above with the sides swapped.
    EXPECT_THAT(flash(65536ms, -1ms), ElementsAre(line("KEL flash on time exceeds limit: 65535 ms"),
                                                  line("KEL flash off time must be >= 20 ms")));
    // 0x100000000 is one more than the largest 32-bit value, 4294967295. Sent without the clamp,
    // its low 32 bits would be a duration of 0.
    EXPECT_THAT(breathe(0x100000000ms), ElementsAre(line("KEL breath duration exceeds limit: 4294967295 ms")));
    EXPECT_THAT(breathe(-1ms), ElementsAre(line("KEL breath duration must be positive, >= 0 ms")));
    EXPECT_THAT(ring(0x100000000ms), ElementsAre(line("KEL Play Ringtone duration exceeds limit: 4294967295 ms")));
    EXPECT_THAT(ring(-1ms), ElementsAre(line("KEL Play Ringtone duration must be positive, >= 0 ms")));
    // One packet for each call above, in order. The first two are alike because 19 and 70000 are
    // clamped to the 20 and 65535 of the first call. The times of -1 ms become 0 and vanish into
    // the padding.
    EXPECT_THAT(light->packets().all(),
                ElementsAre(block({1, 18, 2, 1, 2, 3, 4, 5, 6, 2, 0x0D, 0x0C, 0x0B, 0x0A, 20, 0, 0xFF, 0xFF}),
                            block({1, 18, 2, 1, 2, 3, 4, 5, 6, 2, 0x0D, 0x0C, 0x0B, 0x0A, 20, 0, 0xFF, 0xFF}),
                            block({1, 18, 2, 1, 2, 3, 4, 5, 6, 2, 0x0D, 0x0C, 0x0B, 0x0A, 0xFF, 0xFF, 20, 0}),
                            block({1, 18, 2, 1, 2, 3, 4, 5, 6, 3, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}),
                            block({1, 18, 2, 1, 2, 3, 4, 5, 6, 3}), block({1, 9, 4, 2, 3, 0xFF, 0xFF, 0xFF, 0xFF}),
                            block({1, 9, 4, 2, 3})));
}

TEST_F(KelProtocol, TurnsBadAnswersIntoResults) {
    using operation_t = std::function<result_e()>;
    std::wstring serial;
    uint32_t sum = 0;
    const operation_t info = [&] { return protocol->get_serial_number(serial); };
    const operation_t leds = [&] { return protocol->set_led_lights({{}, {}, led_mode_e::On}); };
    const operation_t ring = [&] { return protocol->play_ringtone({0, play_mode_e::Stop}); };
    const operation_t volume = [&] { return set_volume(); };
    const operation_t transmit = [&] { return protocol->transmit_data({0, {}}); };
    const operation_t checksum = [&] { return protocol->get_checksum({0, 0}, sum); };
    const operation_t upgrade = [&] { return protocol->upgrade_firmware(); };

    // 3010 stands for a malformed answer, 3011 for one that belongs to another request, 3003 for a
    // refusal by the light. The firmware commands give 1128 where the others give 3011.
    const struct {
        const operation_t& operation;
        Bytes answer;
        int result;
        const char* message;
    } cases[] = {
        {info, {1, 64, 2}, 3011, "DeviceInfo: Unexpected reply"},
        {leds, {1, 3, 9}, 3010, "Set LED light failed: Invalid reply"},
        {leds, {1, 4, 4, 1}, 3011, "Set LED light failed: Unexpected reply"},
        {leds, {1, 4, 2, 1}, 3003, "mode unsupported by device"},
        {leds, {1, 4, 2, 2}, 3003, "Set LED light failed: unknown error"},
        {ring, {1, 3, 4}, 3010, "Play Ringtone failed: Invalid packet"},
        {ring, {1, 4, 2}, 3011, "PlayRingtone: Unexpected reply"},
        {ring, {1, 4, 4, 1}, 3003, "Ringtone is invalid"},
        {ring, {1, 4, 4, 2}, 3003, "Device reports unsupported mode"},
        {ring, {1, 4, 4, 3}, 3003, "Play Ringtone failed: unknown error"},
        {volume, {1, 3, 8}, 3010, "Set Volume: Invalid packet"},
        {volume, {1, 5, 2}, 3011, "SetVolume: Unexpected reply"},
        {volume, {1, 5, 8, 0, 1}, 3003, "Set Volume: returned unexpected error"},
        {transmit, {1, 8, 6}, 1128, "TransmitData: Unexpected reply"},
        {checksum, {1, 8, 5}, 1128, "Checksum: Unexpected reply"},
        {upgrade, {1, 4, 5}, 1128, "UpgradeFirmware: Unexpected reply"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        log.lines().take();
        // An answer to another request is skipped and the next block read, up to 25 of them, so it
        // takes 25 copies to reach 3011; after a single one the request would go on waiting. The
        // remaining cases are decided by the first block.
        answer_with(block(c.answer), c.result == 3011 ? 25 : 1);
        EXPECT_EQ(static_cast<int>(c.operation()), c.result);
        EXPECT_TRUE(log.contains(c.message));
    }
}

TEST_F(KelProtocol, DiscardsOldInputBeforeARequest) {
    for (int i = 0; i < 3; ++i) {
        light->send_report(sim::Light::kProtocol, block({1, 5, 8, 0, 1}));  // Would be taken for a refusal.
    }
    // Without the drain, the first stale block would end this request with the 3003 of the table
    // above.
    EXPECT_EQ(set_volume(), result_e::Success);
    EXPECT_TRUE(log.contains("KEL empty recv buffer cnt: 3 "));
}

TEST_F(KelProtocol, GivesUpOnADeviceThatNeverFallsSilent) {
    light->keep_talking(block({1, 4, 2}));  // Would be an answer to another request.
    auto exchange = std::async(std::launch::async, [&] { return set_volume(); });
    // The limit is longer than the 30 s that a single answer may be waited for.
    const bool ended = exchange.wait_for(60s) == std::future_status::ready;
    // The future of std::async waits for its thread when destroyed, so this must stand before the
    // ASSERT, which may leave the test.
    light->keep_talking(std::nullopt);  // Lets a drain without limit end, so that the test can.
    ASSERT_TRUE(ended) << "The drain did not give up.";
    // After 512 blocks the request is sent all the same, and its answer is found among the
    // chatter.
    EXPECT_EQ(exchange.get(), result_e::Success);
    EXPECT_TRUE(log.contains("KEL empty recv buffer cnt: 512 "));
    EXPECT_EQ(light->packets().count(), 1u);
}

TEST_F(KelProtocol, ReadsUpTo25BlocksWithoutSendingAgain) {
    // The first stray block answers another request; the second starts like the right answer but
    // is cut off after three bytes.
    for (const Bytes& stray : {block({1, 4, 2}), Bytes{1, 5, 8}}) {
        // With 24 stray blocks the right answer is the 25th and is still read. With 25 it would be
        // the 26th, and it stays behind for the next request to drain.
        precede_answers_with(stray, 24);
        EXPECT_EQ(set_volume(), result_e::Success);
        precede_answers_with(stray, 25);
        EXPECT_EQ(set_volume(), result_e::CommandUnexpectedPacket);
    }
    // Two kinds of stray block with two exchanges each make four packets, so no request was
    // repeated.
    EXPECT_EQ(light->packets().count(), 4u);
}

TEST_F(KelProtocol, TransfersFirmware) {
    TransmitData::Request::data_t data;
    data.fill(0x10);
    // The four header bytes, with the index 7 last, leave room for 60 bytes of data in the 64.
    Bytes data_block(64, 0x10);
    std::copy_n(Bytes{1, 64, 5, 7}.begin(), 4, data_block.begin());

    uint32_t checksum = 0;
    EXPECT_EQ(protocol->transmit_data({7, data}), result_e::Success);
    EXPECT_EQ(protocol->get_checksum({9, 0x01020304}, checksum), result_e::Success);
    EXPECT_EQ(protocol->upgrade_firmware(), result_e::Success);
    // The light adds up the data bytes it was sent: 60 times 16 is 960.
    EXPECT_EQ(checksum, 60u * 0x10);
    EXPECT_THAT(light->packets().all(), ElementsAre(data_block, block({1, 8, 6, 9, 4, 3, 2, 1}), block({1, 3, 7})));
}

TEST_F(KelProtocol, FirmwareCommandsMostlyTakeOldInputForTheirAnswer) {
    // Connects anew each time, so the one stray block is all the old input there is. The reference
    // is good only until the next call, which replaces the protocol.
    const auto after_stray_block = [&]() -> Protocol& {
        connect();
        light->send_report(sim::Light::kProtocol, block({1, 4, 2}));
        return *protocol;
    };
    constexpr auto interrupted = result_e::FirmwareUpdateInterruptedByOtherRequests;
    uint32_t checksum = 0;
    // The table of bad answers shows that transmit_data does not skip a foreign block, so this
    // success comes from draining first. With index 0xFF, as for the checksum and the upgrade, the
    // stray block is read as the answer.
    EXPECT_EQ(after_stray_block().transmit_data({0xFE, {}}), result_e::Success);
    EXPECT_EQ(after_stray_block().transmit_data({0xFF, {}}), interrupted);
    EXPECT_EQ(after_stray_block().get_checksum({0, 0}, checksum), interrupted);
    EXPECT_EQ(after_stray_block().upgrade_firmware(), interrupted);
}

TEST_F(KelProtocol, ReturnsTheChannelsFailures) {
    for (const auto& [fault, result] : {std::pair{sim::Fault::ReadFails, result_e::IoError},
                                        {sim::Fault::WriteFails, result_e::IoError},
                                        {sim::Fault::WriteIsShort, result_e::CommandUnexpectedPacket}}) {
        light->inject(fault);
        EXPECT_EQ(set_volume(), result);
    }
    // Even the failed read left no packet behind: the drain reads before anything is sent, and its
    // failure ends the request.
    EXPECT_EQ(light->packets().count(), 0u);
}

TEST_F(KelProtocol, RemovalIsThrownExceptWhileDraining) {
    light->hold_answers();
    // Unplugs the light as soon as the first request arrives, so that request is sent but its
    // answer can no longer be received.
    light->packets().observe([&](const Bytes&) { desk.unplug(light); });
    EXPECT_EQ(test::thrown_by([&] { set_volume(); }), "1003 Failed to receive KEL device response");
    // The upgrade does not drain first, so it meets the removal when sending.
    EXPECT_EQ(test::thrown_by([&] { protocol->upgrade_firmware(); }), "1003 Failed to send KEL device request");
    // The same call as the first one, but the light is gone now and the drain notices it, which
    // gives a result instead of an exception.
    EXPECT_EQ(set_volume(), result_e::DeviceRemoved);
}

TEST_F(KelProtocol, ASilentLightIsWaitedForInFullOnlyOnceUntilItIsHeardAgain) {
    // Notes how long an answer would have been waited for, and does not wait.
    struct HastyChannel : sim::Channel {
        using Channel::Channel;
        result_e recv_data(uint8_t* buffer, size_t size, size_t& transferred, transfer_timeout_t timeout) override {
            // The drain's reads pass through here as well. In an exchange that gets as far as
            // sending, the answer is read last, so its timeout is the one that remains.
            last_timeout = timeout;
            return Channel::recv_data(buffer, size, transferred, 1ms);
        }
        transfer_timeout_t last_timeout;
    };
    const auto channel = std::make_shared<HastyChannel>(*light, sim::Light::kProtocol);
    protocol = std::make_unique<Protocol>(channel);
    const auto exchange = [&] {
        const result_e result = set_volume();
        return std::pair(result, channel->last_timeout);
    };
    using testing::Pair;

    // The first silence is waited out for 30 s, and the next request then allows only 100 ms.
    light->hold_answers();
    EXPECT_THAT(exchange(), Pair(result_e::IoTimedOut, 30s));
    EXPECT_THAT(exchange(), Pair(result_e::IoTimedOut, 100ms));
    light->release_answers();  // It was only slow.
    // The held answers have arrived by now. The drain reads them, which counts as hearing the
    // light, so the full wait is back before this request is sent.
    EXPECT_THAT(exchange(), Pair(result_e::Success, 30s));

    answer_with({}, 0);
    EXPECT_THAT(exchange(), Pair(result_e::IoTimedOut, 30s));
    light->tamper({});  // It lost one answer.
    // Here no late answer is there to drain, so the short wait still applies; the answer to this
    // request restores the full one for the next.
    EXPECT_THAT(exchange(), Pair(result_e::Success, 100ms));
    EXPECT_THAT(exchange(), Pair(result_e::Success, 30s));
}

TEST_F(KelProtocol, ExchangesFromTwoThreadsDoNotTakeEachOthersAnswers) {
    auto other = std::async(std::launch::async, [&] {
        for (int i = 0; i < 50; ++i) {
            ASSERT_EQ(protocol->play_ringtone({0, play_mode_e::Stop}), result_e::Success);
        }
    });
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(set_volume(), result_e::Success);
    }
    // Waits for the other thread, so that the log below covers all exchanges of both.
    other.get();
    // A drain that finds old input logs a line with "KEL", as do rejected answers, so a single
    // answer left over or taken by the wrong thread would show.
    EXPECT_FALSE(log.contains("KEL"));
}

TEST(KelStream, StopsAtItsEnd) {
    std::array<uint8_t, 3> bytes{};
    uint16_t number = 0;
    // Two 16-bit numbers need 4 bytes and there are 3: the first fits, and the second finds one
    // byte left and must throw without touching what lies beyond.
    EXPECT_EQ(test::thrown_by([&] { OutputStream(bytes).write(number, number); }),
              "3010 Attempting to write past the end of output stream");
    EXPECT_EQ(test::thrown_by([&] { InputStream(bytes).read(number, number); }),
              "3010 Attempting to read past the end of input stream");
}

}  // namespace
}  // namespace norv::ruvo::kel
