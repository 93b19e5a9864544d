// The mailbox's rules, one cycle at a time, with the test's own clock and the test in the companion's place. The layout
// and the receive thread meet an independent peer in link_test.cpp.

#include <gmock/gmock.h>

#include <string>

#include "companion/shared_mem_ipc_client.h"
#include "tests/support/recording_logger.h"
#include "tests/support/wait.h"

namespace {

using namespace std::chrono_literals;
using namespace velk_sdk::internal::secure_ipc;
using namespace velk_sdk::internal::secure_ipc_client::shared_mem;
using testing::ElementsAre;
using testing::IsEmpty;
using velk::common::CLockWord;
using velk::common::CSharedSegment;
using Texts = std::vector<std::string>;

constexpr PeerId kClient{0xA0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
constexpr PeerId kOtherClient{0xB0};
constexpr char kRequest[] = "Veduzavion Request V4.0";
constexpr char kGoodbye[] = "Veduzavion Disconnected";

struct Listener : ISharedMemIPCClientListener {
    void OnVeduzavionStatusChanged(bool connected, int version) override {
        heard.push_back((connected ? "up " : "down ") + std::to_string(version));
    }
    void OnDataReceived(const Bytes& payload) override { heard.emplace_back(payload.begin(), payload.end()); }
    Texts heard;
};

struct Executor : ISecureIPCTaskExecutor {
    void Post(std::function<void()> task) override { tasks.push_back(std::move(task)); }
    void run() {
        for (const auto& task : std::exchange(tasks, {})) {
            task();
        }
    }
    std::vector<std::function<void()>> tasks;
};

class Mailbox : public testing::Test {
protected:
    Mailbox() {
        remove_objects();
        start(test::kPatience);
        create_segment();
    }

    /// A stopping mailbox that finds the lock free within `last_attempt` writes what is still queued.
    void start(std::chrono::milliseconds last_attempt) {
        const auto clock = [this] {
            on_clock();
            return static_cast<std::int64_t>(now);
        };
        mailbox.reset();
        mailbox.emplace(listener, std::make_shared<CSecureIPCLogger>(&log), executor,
                        MailboxTiming{24h, last_attempt, clock});
        EXPECT_TRUE(mailbox->Init({kClient.begin(), kClient.end()}));
    }

    ~Mailbox() override {
        mailbox.reset();
        remove_objects();
    }

    static void remove_objects() {
        CSharedSegment::Remove(kSegmentName);
        CSharedSegment::Remove(kLockName);
    }

    void create_segment() {
        CSharedSegment::Remove(kSegmentName);
        mapping = CSharedSegment::Create(kSegmentName, sizeof(MailboxSegment), velk::common::SharedAccess::Everyone);
        segment().serverHeartbeat = segment().lockTimestamp = now;
    }

    MailboxSegment& segment() { return mapping->As<MailboxSegment>(); }

    /// Runs a cycle and returns what the listener hears of it.
    Texts cycle() {
        mailbox->RunCycle();
        executor->run();
        return std::exchange(listener->heard, {});
    }

    MessageSlot& put(std::size_t index, const std::string& payload, const PeerId& receiver = kClient) {
        MessageSlot& slot = segment().slots[index];
        slot = {1, {}, receiver, static_cast<std::uint32_t>(payload.size()), {}};
        std::copy(payload.begin(), payload.end(), slot.data.begin());
        return slot;
    }

    /// Takes what the client has written.
    Texts sent() {
        Texts payloads;
        for (MessageSlot& slot : segment().slots) {
            if (slot.senderId == kClient && std::exchange(slot.inUse, 0) != 0) {
                payloads.emplace_back(slot.data.data(), slot.data.data() + slot.length);
            }
        }
        return payloads;
    }

    void connect() {
        EXPECT_THAT(cycle(), IsEmpty());
        EXPECT_THAT(sent(), ElementsAre(kRequest));
        put(0, "Veduzavion Established V4.0");
        EXPECT_THAT(cycle(), ElementsAre("up 4"));
    }

    static CLockWord hold_lock() {
        const CLockWord word = CLockWord::Open(kLockName).value();
        EXPECT_TRUE(word.TryTake());
        return word;
    }

    std::uint64_t now = 1'000'000;
    std::function<void()> on_clock = [] {};
    test::RecordingLogger log;
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
    std::shared_ptr<Executor> executor = std::make_shared<Executor>();
    std::optional<CSharedSegment> mapping;
    std::optional<CSharedMemIPCClient> mailbox;
};

TEST(MailboxTiming, ShipsACycleOf800Ms) {
    // Every other test passes a cycle of its own.
    EXPECT_EQ(MailboxTiming().cycle, 800ms);
}

TEST_F(Mailbox, ASecondInitChangesNothing) {
    EXPECT_TRUE(mailbox->Init({kOtherClient.begin(), kOtherClient.end()}));
    connect();
    mailbox.reset();
    // The id is key material of the cipher, so the log shows only enough of it to tell clients apart.
    EXPECT_TRUE(log.has("Init secure IPC communication for client: a0010203-********-********-********"));
    EXPECT_FALSE(log.has("04050607"));
    EXPECT_EQ(log.count("thread start"), 1u);
}

TEST_F(Mailbox, TellsHandshakeTextsFromData) {
    const std::pair<const char*, const char*> cases[] = {
        {"Veduzavion Established V3.0", "up 3"},
        {"Veduzavion Established V2.0", "up 2"},
        {"Veduzavion Established V1.0", "up 1"},
        {"Veduzavion Established V4.0 ", "up 0"},
        {"..Veduzavion Established V4.0", "up 0"},
        {"Veduzavion Established", "up 0"},
        {"Veduzavion Establishe", "Veduzavion Establishe"},
        {"Veduzavion Disconnected.", "Veduzavion Disconnected."},
        {kGoodbye, "down 0"},
    };
    for (const auto& [payload, heard] : cases) {
        put(50, payload);
        EXPECT_THAT(cycle(), ElementsAre(heard));
    }
    put(50, kGoodbye);
    EXPECT_THAT(cycle(), IsEmpty()) << "the link was already down";
}

TEST_F(Mailbox, TakesItsOwnSlotsInSlotOrderAndDropsImpossibleLengths) {
    const std::string full(1024, 'x');
    put(99, "last");
    put(3, "first").inUse = 0x100;
    put(4, "another's", kOtherClient);
    put(5, "freed").inUse = 0;
    put(6, "too long").length = 1025;
    put(7, "far too long").length = 0xFFFFFFFF;
    put(8, full);

    EXPECT_THAT(cycle(), ElementsAre("first", full, "last"));
    EXPECT_EQ(log.count("impossible length", LogLevel::Error), 2u);
    for (std::size_t i = 1; i < 100; ++i) {
        EXPECT_EQ(segment().slots[i].inUse != 0, i == 4) << "slot " << i;
    }
}

TEST_F(Mailbox, DropsWhatIsTooLargeOrFindsNoSlot) {
    connect();
    EXPECT_FALSE(mailbox->SendMessage(Bytes(1024, 'x')));
    EXPECT_TRUE(mailbox->SendMessage(Bytes(1023, 'x')));
    EXPECT_TRUE(mailbox->SendMessage(ToBytes("one too many")));
    for (std::size_t i = 0; i < 99; ++i) {
        put(i, "another's", kOtherClient);
    }
    cycle();
    EXPECT_THAT(sent(), ElementsAre(std::string(1023, 'x')));
    EXPECT_EQ(log.count("Can't send, message queue is full.", LogLevel::Error), 1u);

    mailbox->SendMessage(ToBytes("later"));
    cycle();
    EXPECT_THAT(sent(), ElementsAre("later"));
}

TEST_F(Mailbox, ClaimsOneTableEntryWhenThereIsRoomAndOnlyRefreshesItLater) {
    segment().clients.fill({1, kOtherClient, {}, 5});
    connect();

    ClientEntry& entry = segment().clients[7];
    entry.inUse = segment().clients[8].inUse = 0;
    EXPECT_THAT(cycle(), IsEmpty());
    EXPECT_EQ(entry.inUse, 1);
    EXPECT_EQ(entry.clientId, kClient);

    entry.inUse = 0;
    now += 800;
    EXPECT_THAT(cycle(), IsEmpty());
    EXPECT_EQ(entry.inUse, 0);
    EXPECT_EQ(entry.lastSeen, now);
    EXPECT_EQ(segment().clients[8].clientId, kOtherClient);
}

TEST_F(Mailbox, TheCompanionIsGoneWhenItsHeartbeatIs5000MsOld) {
    connect();
    mailbox->SendMessage(ToBytes("never read"));
    for (const std::uint64_t alive : {now + 60'000, now - 4999}) {
        segment().serverHeartbeat = alive;
        EXPECT_THAT(cycle(), IsEmpty());
    }

    put(1, "never taken");
    put(2, "another's", kOtherClient);
    segment().serverHeartbeat = now - 5000;
    EXPECT_THAT(cycle(), ElementsAre("down 0"));
    EXPECT_THAT(cycle(), IsEmpty());
    EXPECT_THAT(sent(), IsEmpty());
    EXPECT_EQ(segment().slots[2].inUse, 1u);

    create_segment();
    connect();
}

TEST_F(Mailbox, AsksAgainOnceWhenAVanishedSegmentIsBack) {
    connect();
    CSharedSegment::Remove(kSegmentName);
    EXPECT_THAT(cycle(), ElementsAre("down 0"));
    EXPECT_THAT(cycle(), IsEmpty());
    EXPECT_EQ(log.count("not available to communicate", LogLevel::Debug), 2u);

    create_segment();
    connect();
}

TEST_F(Mailbox, AsksAgainWhenTheSegmentIsReplacedBetweenTwoCycles) {
    cycle();
    create_segment();  // takes the unanswered request with it
    connect();

    create_segment();
    EXPECT_THAT(cycle(), ElementsAre("down 0"));
    EXPECT_THAT(cycle(), IsEmpty());
    EXPECT_THAT(sent(), ElementsAre(kRequest));
}

TEST_F(Mailbox, TakesOverALockHeldForMoreThan2000MsUnlessAPeerIsAtIt) {
    hold_lock();
    put(9, "waiting");
    now += 2000;
    EXPECT_THAT(cycle(), IsEmpty());

    now += 1;
    segment().recoveryFlag = 1;
    EXPECT_THAT(cycle(), IsEmpty());

    segment().recoveryFlag = 0;
    EXPECT_THAT(cycle(), ElementsAre("waiting"));
    EXPECT_EQ(segment().lockTimestamp, now);
    EXPECT_EQ(segment().recoveryFlag, 0);
    hold_lock();  // the client has given it back
}

TEST_F(Mailbox, StoppingWritesTheQueueAsSoonAsTheLockIsFree) {
    connect();
    mailbox->SendMessage(ToBytes("end of call"));
    mailbox->Disconnect();
    // The clock is read once for the heartbeat and once per try. The last attempt has half a minute for two tries.
    on_clock = [word = hold_lock(), readings = 0]() mutable {
        if (++readings == 3) {
            word.GiveBack();
        }
    };
    mailbox.reset();
    EXPECT_THAT(sent(), ElementsAre("end of call", kGoodbye));
}

TEST_F(Mailbox, StoppingGivesUpOnABusyLock) {
    start(1s);
    hold_lock();
    mailbox->Disconnect();
    mailbox.reset();
    EXPECT_THAT(sent(), IsEmpty());
    EXPECT_TRUE(log.has("dropping the last messages", LogLevel::Warning));
}

TEST_F(Mailbox, StoppingLeavesNothingForADeadCompanion) {
    now += 5000;
    mailbox->Disconnect();
    mailbox.reset();
    EXPECT_THAT(sent(), IsEmpty());
}

TEST_F(Mailbox, APostedTaskMayOutliveMailboxAndListener) {
    put(9, "late");
    mailbox->RunCycle();
    const std::weak_ptr<Listener> released = std::exchange(listener, nullptr);
    mailbox.reset();
    EXPECT_TRUE(released.expired());
    ASSERT_EQ(executor->tasks.size(), 1u);
    executor->run();
}

}  // namespace
