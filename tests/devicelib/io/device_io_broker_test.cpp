/*
 * Checks a broker that shares one device channel between many users. A receiving thread reads
 * packets and offers them to the filters of the subscribers, whose queues carry either packets or
 * the reason why receiving ended. Requests write their packets, repeat an attempt that ran out of
 * time, and wait for an answer that their filter accepts. A simulated desk with plugged devices
 * stands at the other end; devices record what they took, and injected faults or scripted channels
 * bring about the failures.
 */
#include "devicelib/io/device_io_broker.h"

#include <gmock/gmock.h>

#include <atomic>
#include <deque>
#include <future>
#include <mutex>
#include <optional>

#include "tests/devicelib/recording_sink.h"
#include "tests/devicelib/thrown_by.h"
#include "tests/sim/channel/channel.h"
#include "tests/sim/desk.h"
#include "tests/support/wait.h"

namespace norv::ruvo {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using item_t = std::variant<packet_t, result_e>;

// One attempt with ample time, so running out of it points to something that never happened and
// not to a slow machine.
constexpr send_params_t patiently{test::kPatience, 1};

/// Takes the packets {1, n}, and sends back those whose n is even.
struct Echo : sim::UsbDevice {
    Echo() : UsbDevice({.collections = {{.input_length = 2, .output_length = 2, .output_report_ids = {1}}}}) {}

    void on_output_report(size_t collection, const sim::Bytes& report) override {
        received.add(report[1]);
        // An even number is a request with an answer and an odd one a request without, so a test
        // picks the behaviour by its payload.
        if (report[1] % 2 == 0) {
            send_report(collection, report);
        }
    }

    test::Recorder<int> received;
};

single_packet_filter_t with_id(uint8_t id) {
    return [id](const packet_t& packet) { return packet[0] == id; };
}

/// Joins the second bytes of three packets; a zero among them rejects the lot.
std::variant<packet_t, packet_filter_state_e> join_three(const std::vector<packet_t>& packets) {
    // Looking at the newest packet is enough as long as the filter is asked again after each one.
    if (packets.back()[1] == 0) {
        return packet_filter_state_e::Rejected;
    }
    if (packets.size() < 3) {
        return packet_filter_state_e::NeedsMoreData;
    }
    return packet_t{packets[0][1], packets[1][1], packets[2][1]};
}

item_t next(const broker_queue_t& queue) {
    // An empty result becomes a timeout, so a missing item fails the comparison instead of
    // blocking the test.
    return queue->pop_for(test::kPatience).value_or(result_e::IoTimedOut);
}

struct Broker : testing::Test {
    Broker() {
        // The device has to be on the desk before a channel to it is opened.
        desk.plug(device);
        attach();
    }
    ~Broker() override {
        // Closes the channel before the desk is asked for problems. Tests that have already reset
        // the broker lose nothing by this.
        broker.reset();
        EXPECT_THAT(desk.problems(), ElementsAre());
    }

    // Adding a channel while the broker has one replaces it.
    void attach() { broker->add_io(std::make_unique<sim::Channel>(*device, 0)); }

    void device_sends(std::initializer_list<packet_t> packets) {
        for (const packet_t& packet : packets) {
            device->send_report(0, packet);
        }
    }

    test::RecordingSink log;
    sim::Desk desk;
    std::shared_ptr<Echo> device = std::make_shared<Echo>();
    std::unique_ptr<IDeviceIOBroker> broker = std::make_unique<DeviceIOBroker>(L"Echo_1");
};

TEST_F(Broker, OffersEveryPacketToEverySubscriber) {
    const auto first = broker->subscribe(with_id(1));
    const auto second = broker->subscribe(with_id(1));
    const auto other = broker->subscribe(with_id(2));
    broker->subscribe(with_id(3));  // Dropped at once, which ends the subscription.

    // {3, 7} would have matched the dropped subscription. Now nobody takes it, and the logged
    // count of 3 confirms that the fourth is gone.
    device_sends({{3, 7}, {1, 0xA8}, {2}});
    EXPECT_EQ(next(other), item_t(packet_t{2}));
    EXPECT_EQ(next(first), item_t(packet_t{1, 0xA8}));
    EXPECT_EQ(next(second), item_t(packet_t{1, 0xA8}));
    EXPECT_TRUE(log.contains("trace [rcv_Echo_1]: Echo_1 received: 01 a8"));
    EXPECT_TRUE(log.contains("no-one was interested. Subscription count: 3"));
    EXPECT_TRUE(log.contains("delivered to more than one subscriber"));

    broker->unsubscribe(first);
    device_sends({{1, 9}});
    // Receiving this copy shows that the packet has been read and dealt out, so the empty queue
    // below is not just early.
    EXPECT_EQ(next(second), item_t(packet_t{1, 9}));
    EXPECT_FALSE(first->pop_for(0ms));
}

TEST_F(Broker, AssemblesMessagesButNeverAcrossARejectionOrAChangeOfChannel) {
    const auto messages = broker->subscribe(multi_packet_filter_t(join_three));
    const auto marker = broker->subscribe(with_id(2));
    // The zero throws away the 9 before it, so the first message is 1, 2, 3. {2, 9} goes to the
    // marker and also begins another message, since the joining filter ignores the first byte.
    device_sends({{1, 9}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 9}});
    EXPECT_EQ(next(messages), item_t(packet_t{1, 2, 3}));
    // Makes sure that the old channel has delivered the 9 before it is replaced.
    EXPECT_EQ(next(marker), item_t(packet_t{2, 9}));

    attach();
    device_sends({{1, 4}, {1, 5}, {1, 6}});
    EXPECT_EQ(next(messages), item_t(result_e::DeviceRemoved));
    // Had the 9 from the old channel been kept, this would be 9, 4, 5.
    EXPECT_EQ(next(messages), item_t(packet_t{4, 5, 6}));
    EXPECT_EQ(device->open_handles(), 1u);
}

TEST_F(Broker, PairsRequestsFromManyThreadsWithTheirAnswers) {
    std::vector<std::future<void>> requesters;
    for (uint8_t n = 2; n <= 8; n += 2) {
        // The filter accepts the answers to all four threads, as they all begin with 1. Only a
        // broker that finishes one request before it sends the next can give each thread its own
        // number.
        requesters.push_back(std::async(std::launch::async, [this, n] {
            for (int i = 0; i < 20; ++i) {
                packet_t response;
                EXPECT_EQ(broker->send_and_receive(packet_t{1, n}, with_id(1), patiently, response), result_e::Success);
                EXPECT_EQ(response, (packet_t{1, n}));
            }
        }));
    }
    // Destroying a future from `std::async` waits for its task, so the threads have finished here.
    requesters.clear();

    packet_t response;
    EXPECT_EQ(
        broker->send_and_receive({{1, 2}, {1, 4}, {1, 6}}, multi_packet_filter_t(join_three), patiently, response),
        result_e::Success);
    EXPECT_EQ(response, (packet_t{2, 4, 6}));
}

TEST_F(Broker, ResendsAnUnansweredRequestUntilItsAttemptsAreSpent) {
    // Odd numbers, which the device takes but does not answer.
    const std::vector<packet_t> request{{1, 1}, {1, 3}};
    packet_t response;
    // With no attempts allowed nothing is written, and the result is still a timeout.
    EXPECT_EQ(broker->send(request, {1h, 0}), result_e::IoTimedOut);
    // Each pass gives the first packet two thirds of a second for a write that the device takes in a millisecond.
    EXPECT_EQ(broker->send_and_receive(request, with_id(1), {1s, 3}, response), result_e::IoTimedOut);
    // An attempt repeats the whole request, not just its last packet: 1 and 3 arrive three times.
    EXPECT_THAT(device->received.all(), ElementsAre(1, 3, 1, 3, 1, 3));
    EXPECT_TRUE(log.contains("Unable to send packet after 0 attempts"));
}

TEST_F(Broker, RepeatsAWriteThatTimedOutButNotOneThatFailedOrFellShort) {
    // The fault strikes one write. A second attempt would get through and leave a 1 in the list at
    // the end.
    device->inject(sim::Fault::WriteFails);
    EXPECT_EQ(broker->send(packet_t{1, 1}, {1h, 5}), result_e::IoError);
    device->inject(sim::Fault::WriteIsShort);
    EXPECT_EQ(broker->send(packet_t{1, 3}, {1h, 5}), result_e::IoUnexpectedSize);
    // The second attempt has a second for a write that the device takes in a millisecond.
    device->inject(sim::Fault::WriteStalls);
    EXPECT_EQ(broker->send(packet_t{1, 5}, {1s, 2}), result_e::Success);
    device->inject(sim::Fault::WriteStalls, sim::kAlways);
    EXPECT_EQ(broker->send(packet_t{1, 7}, {5ms, 2}), result_e::IoTimedOut);
    // Of the four numbers, the 5 alone arrived, on its second attempt.
    EXPECT_THAT(device->received.all(), ElementsAre(5));
}

TEST_F(Broker, DoesNotRepeatAWriteThatTheDeviceTookWhileItsTimeRanOut) {
    // Holds the first report it takes until the broker's time for it has long run out.
    struct Slow : sim::UsbDevice {
        Slow() : UsbDevice({.collections = {{.input_length = 2, .output_length = 2, .output_report_ids = {1}}}}) {}
        void on_output_report(size_t, const sim::Bytes& report) override {
            // Holds the first report only. A repeated write would pass straight through and be
            // recorded as a second 5.
            if (!taking.exchange(true)) {
                let_go.wait();
            }
            received.add(report[1]);
        }
        std::atomic<bool> taking = false;
        std::shared_future<void> let_go;
        test::Recorder<int> received;
    };
    const auto slow = std::make_shared<Slow>();
    std::promise<void> let_go;
    slow->let_go = let_go.get_future().share();
    desk.plug(slow);
    DeviceIOBroker slow_broker(L"Slow_1");
    slow_broker.add_io(std::make_unique<sim::Channel>(*slow, 0));

    constexpr auto kTime = 300ms;
    const auto start = std::chrono::steady_clock::now();
    auto sent = std::async(std::launch::async, [&] { return slow_broker.send(packet_t{1, 5}, {kTime, 3}); });
    ASSERT_TRUE(test::wait_until([&] { return slow->taking.load(); }));
    // By then the broker has cancelled the write, and the cancel waits for the device to finish taking it.
    ASSERT_TRUE(test::wait_until([&] { return std::chrono::steady_clock::now() > start + kTime + 1s; }));
    // The cancelled write now completes after all. The broker has to go by that outcome and not by
    // the elapsed time, or it would use one of the two attempts left.
    let_go.set_value();
    EXPECT_EQ(sent.get(), result_e::Success);
    EXPECT_THAT(slow->received.all(), ElementsAre(5));
}

TEST_F(Broker, CountsTheWriteAndTheAnswerAgainstOneAttemptsTime) {
    // The device takes seven eighths of the attempt over the write and answers half an attempt after it: too late for
    // this attempt, but in time for a wait that started afresh once the write was over. A slow machine only makes the
    // write end later and the answer come later. The margin is the 1.5 s between the end of the attempt and the answer:
    // a broker thread that wakes later than that from its wait finds the answer and passes. In milliseconds, since
    // whole seconds would round the fractions down to nothing.
    using std::chrono::steady_clock;
    // Static, so that the local class can use it. With 4 s the write takes 3.5 s and the answer
    // comes at 5.5 s, which is 1.5 s after the attempt has ended.
    static constexpr std::chrono::milliseconds kAttempt = 4s;
    struct Laggard : sim::UsbDevice {
        Laggard()
            : UsbDevice({.collections = {{.input_length = 2,
                                          .output_length = 2,
                                          .output_report_ids = {1},
                                          .output_time = kAttempt * 7 / 8}}}) {}
        void on_output_report(size_t, const sim::Bytes&) override { taken = steady_clock::now(); }
        std::atomic<steady_clock::time_point> taken{};
    };
    const auto laggard = std::make_shared<Laggard>();
    desk.plug(laggard);
    DeviceIOBroker lagging(L"Laggard_1");
    lagging.add_io(std::make_unique<sim::Channel>(*laggard, 0));

    auto result = std::async(std::launch::async, [&] {
        packet_t response;
        return lagging.send_and_receive(packet_t{1, 5}, with_id(1), {kAttempt, 1}, response);
    });
    // Nobody waits for the answer once the attempt is over, so it need not be held back any longer.
    const auto is_over = [&] { return result.wait_for(0s) == std::future_status::ready; };
    // Also ends when the broker gives up early, so that a wrong result is reported at once instead
    // of after a long wait.
    ASSERT_TRUE(test::wait_until([&] { return laggard->taken.load() != steady_clock::time_point{} || is_over(); }));
    // If the report was never taken, this lies far in the past and the next wait ends immediately.
    const steady_clock::time_point answer_at = laggard->taken.load() + kAttempt / 2;
    ASSERT_TRUE(test::wait_until([&] { return steady_clock::now() >= answer_at || is_over(); }));
    laggard->send_report(0, {1, 5});
    EXPECT_EQ(result.get(), result_e::IoTimedOut);
}

TEST_F(Broker, LeavesAThirdOfTheTimeForThePacketsThatFollow) {
    struct Spy : sim::Channel {
        using Channel::Channel;
        result_e send_data(const uint8_t* data, size_t size, size_t& written, transfer_timeout_t timeout) override {
            // Rounds up, because the time already spent leaves slightly less than whole hours.
            hours.push_back(std::chrono::ceil<std::chrono::hours>(timeout.value()).count());
            return Channel::send_data(data, size, written, timeout);
        }
        std::vector<int64_t> hours;
    };
    auto channel = std::make_unique<Spy>(*device, 0);
    // Taken before the pointer is moved away; it stays valid while the broker owns the channel.
    const Spy& spy = *channel;
    broker->add_io(std::move(channel));
    EXPECT_EQ(broker->send({{1, 1}, {1, 1}, {1, 1}}, {9h, 1}), result_e::Success);
    // A packet with others after it gets two thirds of what is left, 6 of 9 hours. Hardly any time
    // passes, so the second gets 6 as well, and the last may use all that remains.
    EXPECT_THAT(spy.hours, ElementsAre(6, 6, 9));
}

TEST_F(Broker, TellsSubscribersWhyReceivingHasEnded) {
    // An exception from a filter ends receiving and reaches the subscriber as a general failure.
    const auto queue = broker->subscribe(
        single_packet_filter_t([](const packet_t&) -> bool { throw std::runtime_error("bad filter"); }));
    device_sends({{1, 1}});
    EXPECT_EQ(next(queue), item_t(result_e::GenericFailure));

    // The subscription carries over to the new channel. Receiving had already ended, so the change
    // adds no removal of its own to the queue, unlike replacing a channel that is still being
    // read.
    attach();
    device->inject(sim::Fault::ReadFails);
    EXPECT_EQ(next(queue), item_t(result_e::IoError));

    attach();
    desk.unplug(device);
    EXPECT_EQ(next(queue), item_t(result_e::DeviceRemoved));
    // The channel stays after unplugging, so sending returns an error. After `remove_io` it throws
    // instead.
    EXPECT_TRUE(broker->has_io());
    EXPECT_EQ(broker->send(packet_t{1, 1}, patiently), result_e::DeviceRemoved);
}

TEST_F(Broker, ReadsOnAfterATimeoutAndTakesAnAbortItDidNotAskForAsARemoval) {
    /// Answers its reads from a script first; an empty entry is a real read.
    struct Scripted : sim::Channel {
        Scripted(sim::UsbDevice& device, std::deque<std::optional<result_e>> results)
            : Channel(device, 0), script(std::move(results)) {}

        result_e recv_data(uint8_t* buffer, size_t size, size_t& received, transfer_timeout_t timeout) override {
            std::optional<result_e> next;
            {
                // Held only while the script is consulted, not during the real read, which may
                // block.
                const std::lock_guard lock(mutex);
                if (!script.empty()) {
                    next = script.front();
                    script.pop_front();
                }
            }
            if (!next) {
                return Channel::recv_data(buffer, size, received, timeout);
            }
            received = 0;
            return *next;
        }

        std::mutex mutex;
        std::deque<std::optional<result_e>> script;
    };
    // The timeout is logged and reading goes on, the empty entry lets the real packet through, and
    // the abort, which the broker did not cause, ends receiving as a removal.
    broker->add_io(std::make_unique<Scripted>(
        *device, std::deque<std::optional<result_e>>{result_e::IoTimedOut, std::nullopt, result_e::IoAborted}));
    const auto queue = broker->subscribe(with_id(1));
    // The scripted timeout has been used up once a real read is under way.
    ASSERT_TRUE(test::wait_until([&] { return device->is_being_read(); }));

    device_sends({{1, 5}});
    EXPECT_EQ(next(queue), item_t(packet_t{1, 5}));
    EXPECT_EQ(next(queue), item_t(result_e::DeviceRemoved));
    EXPECT_TRUE(log.contains("DeviceIOBroker::receive [Echo_1]: unexpected timeout"));
    EXPECT_TRUE(log.contains("DeviceIOBroker::receive [Echo_1]: I/O aborted by OS, assuming device removed"));
    EXPECT_TRUE(broker->has_io());
}

TEST_F(Broker, UnpluggingEndsARequestThatWaitsForItsAnswer) {
    auto result = std::async(std::launch::async, [&] {
        packet_t response;
        return broker->send_and_receive(packet_t{1, 1}, with_id(1), patiently, response);
    });
    // The device has the request and will not answer an odd number, so unplugging strikes the wait
    // for the answer.
    ASSERT_TRUE(device->received.wait_for(1));
    desk.unplug(device);
    EXPECT_EQ(result.get(), result_e::DeviceRemoved);
}

TEST_F(Broker, ThrowsWithoutAChannel) {
    // A broker that never had a channel throws 1006; one whose channel was removed throws 1003.
    EXPECT_EQ(test::thrown_by([] { DeviceIOBroker(L"New_2").get_input_report_length(); }),
              "1006 [New_2] device io has not been initialized");

    EXPECT_EQ(broker->get_output_report_length(), 2u);
    // Without a read in progress there would be nothing to cancel, and the logged line below could
    // be absent.
    ASSERT_TRUE(test::wait_until([&] { return device->is_being_read(); }));
    broker->remove_io();
    EXPECT_FALSE(broker->has_io());
    EXPECT_TRUE(log.contains("DeviceIOBroker::receive [Echo_1]: I/O canceled"));
    EXPECT_EQ(test::thrown_by([&] {
                  broker->send(packet_t{1, 1}, patiently);
              }),
              "1003 [Echo_1] device has been removed");
}

TEST_F(Broker, ItsDestructionWakesAWaitingSubscriber) {
    const auto queue = broker->subscribe(with_id(1));
    // The wait may begin before or after the broker is destroyed. Both give the same item, because
    // the queue outlives the broker and keeps the reason.
    auto item = std::async(std::launch::async, [&] { return next(queue); });
    broker.reset();
    EXPECT_EQ(item.get(), item_t(result_e::IoAborted));
    // Returns at once in spite of the hour: after the last item a closed queue has nothing more to
    // wait for.
    EXPECT_FALSE(queue->pop_for(1h));
}

}  // namespace
}  // namespace norv::ruvo
