// The mailbox segment, written by a peer that keeps to no rule, between the cycles of a real client.
// Input: a series of steps, each a `Step` byte and what `Session::take_step` reads for it.

#include <cstring>
#include <memory>
#include <optional>

#include "common/lock_word.h"
#include "companion/shared_mem_ipc_client.h"
#include "tests/fuzz/doubles.h"
#include "tests/fuzz/harness.h"

namespace fuzz {
namespace {

using namespace std::chrono_literals;
using namespace velk::common;
using namespace velk_sdk::internal::secure_ipc;
using namespace velk_sdk::internal::secure_ipc_client::shared_mem;

// Seeds and saved inputs store these numbers, so the order matters. `kSteps` must stay last, as it
// is the divisor in `take_step`.
enum Step : std::uint8_t { Cycle, Post, Scribble, Fill, Wait, Beat, Lock, Unlock, Restart, Vanish, Send, kSteps };

constexpr PeerId kClient{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
// Bounds the time that one input can take; bytes behind the last step are ignored.
constexpr int kMostSteps = 64;

// Payload bytes beyond a slot's length count too, so a stray write anywhere in the record shows.
template <class Record>
bool same_bytes(const Record& a, const Record& b) {
    return std::memcmp(&a, &b, sizeof(Record)) == 0;
}

// A connected client reports a version from 0 to 4, a disconnected one exactly 0. `run_cycle`
// empties `payloads` first, so they are those of a single cycle.
struct Listener : ISharedMemIPCClientListener {
    void OnVeduzavionStatusChanged(bool connected, int version) override {
        FUZZ_CHECK(version >= 0 && version <= (connected ? 4 : 0));
    }
    void OnDataReceived(const Bytes& payload) override { payloads.push_back(payload); }

    std::vector<Bytes> payloads;
};

class Session {
public:
    // Removing the lock keeps one that an earlier input left taken from reaching this one. The
    // segment has to be ready before `Init`. The clock captures `this`, so a session must stay
    // where it was built.
    Session() {
        CSharedSegment::Remove(kLockName);
        restart_companion();
        // The client's own thread sleeps throughout; the cycles are run from here.
        client_.emplace(listener_, std::make_shared<SilentLog<ISecureIPCLogger>>(), tasks_,
                        MailboxTiming{.cycle = 24h, .lastAttempt = 0ms, .clock = [this] { return now_; }});
        FUZZ_CHECK(client_->Init({kClient.begin(), kClient.end()}));
    }

    void take_step(Input& input) {
        switch (input.byte() % kSteps) {
        case Cycle:
            return run_cycle();
        case Post: {
            const std::uint8_t slot = input.byte();
            // Read in a statement of its own, because the order in which a call's arguments are
            // evaluated is unspecified and the input must be read in a fixed order.
            const auto surplus_length = input.value<std::uint32_t>();
            return post(slot, input.field(), surplus_length);
        }
        case Scribble: {
            // Counted from the end, where the bytes that steer the client lie.
            const std::size_t room = input.value<std::uint32_t>() % sizeof(MailboxSegment) + 1;
            // `room` runs from 1 to the segment's size and also limits the copy, so nothing is
            // written past the end. A value of 0 reaches just the last byte.
            input.field().copy(reinterpret_cast<char*>(&mailbox() + 1) - room, room);
            return;
        }
        case Fill:
            std::memset(&mailbox(), input.byte(), sizeof(MailboxSegment));
            return;
        case Wait:
            // The heartbeat stays where it was and so falls behind the clock, until a `Beat` or
            // `Restart` renews it.
            now_ += input.value<std::uint16_t>();
            return;
        case Beat:
            mailbox().serverHeartbeat = now_;
            return;
        case Lock:
            lock_word().TryTake();
            return;
        case Unlock:
            return lock_word().GiveBack();
        case Restart:
            return restart_companion();
        case Vanish:
            // Only the name is removed. `segment_` is kept, so later steps go on writing to the
            // old segment until a `Restart` finds the name gone and creates another.
            CSharedSegment::Remove(kSegmentName);
            return;
        case Send:
            client_->SendMessage(Bytes(input.value<std::uint16_t>() % 1100, 'x'));
            return;
        }
    }

    /// Whatever has happened, a companion that starts afresh is heard, also when the last one died with the lock.
    void check_recovery() {
        // This does not give back the lock, so one taken by a `Lock` step still stands in the
        // client's way. The clock then moves after the heartbeat was set, which leaves the
        // heartbeat 2001 behind in both cycles. The second cycle must deliver the greeting exactly
        // once and nothing else.
        restart_companion();
        now_ += 2001;
        run_cycle();
        post(0, "hello", 0);
        run_cycle();
        FUZZ_CHECK(listener_->payloads == std::vector<Bytes>{ToBytes("hello")});
    }

private:
    // Needs `segment_` to be set, which the constructor ensures through `restart_companion`.
    static MailboxSegment& mailbox() { return segment_->As<MailboxSegment>(); }
    static CLockWord lock_word() { return CLockWord::Open(kLockName).value(); }

    // Creates a segment only if none can be opened under the name, as after `Vanish`; otherwise
    // the one at hand is wiped in place. The heartbeat follows the wipe, which would reset it to
    // zero.
    void restart_companion() {
        if (!CSharedSegment::Open(kSegmentName, sizeof(MailboxSegment))) {
            segment_ = CSharedSegment::Create(kSegmentName, sizeof(MailboxSegment), SharedAccess::Default);
        }
        std::memset(&mailbox(), 0, sizeof(MailboxSegment));
        mailbox().serverHeartbeat = now_;
    }

    // The index wraps around the slots. Only the payload is copied, while the length may claim
    // more, so old bytes in the slot become part of the message. The sum wraps at 32 bits: 5 bytes
    // with a surplus of 0xFFFFFFFF claim 4. The sender is left as it was.
    void post(std::size_t index, const std::string& payload, std::uint32_t surplus_length) {
        MessageSlot& slot = mailbox().slots[index % mailbox().slots.size()];
        slot.inUse = 1;
        slot.receiverId = kClient;
        slot.length = static_cast<std::uint32_t>(payload.size()) + surplus_length;
        std::copy(payload.begin(), payload.end(), slot.data.begin());
    }

    void run_cycle() {
        // A full copy, because the checks below judge each record by whose it was before the
        // cycle.
        const MailboxSegment before = mailbox();
        const bool was_locked = lock_word().IsTaken();
        listener_->payloads.clear();
        client_->RunCycle();
        // Runs what the cycle has queued, so that the listener has its payloads before they are
        // checked.
        tasks_->run_all();

        // The client must give back a lock that it took itself. One that was taken beforehand may
        // be in either state afterwards.
        FUZZ_CHECK(was_locked || !lock_word().IsTaken());
        check_others_untouched(before);
        check_deliveries(before);
    }

    // The heartbeat is the companion's alone. A slot may change if it was free or named this
    // client as sender or receiver, an entry if it was free or this client's own.
    void check_others_untouched(const MailboxSegment& before) {
        FUZZ_CHECK(mailbox().serverHeartbeat == before.serverHeartbeat);
        for (std::size_t i = 0; i < before.slots.size(); ++i) {
            const MessageSlot& slot = before.slots[i];
            FUZZ_CHECK(slot.inUse == 0 || same_bytes(slot, mailbox().slots[i]) || slot.senderId == kClient ||
                       slot.receiverId == kClient);
        }
        for (std::size_t i = 0; i < before.clients.size(); ++i) {
            const ClientEntry& entry = before.clients[i];
            FUZZ_CHECK(entry.inUse == 0 || same_bytes(entry, mailbox().clients[i]) || entry.clientId == kClient);
        }
    }

    /// Each payload is that of a slot for this client, in slot order, and its slot will not be delivered again.
    void check_deliveries(const MailboxSegment& before) {
        const auto is_for_client = [](const MessageSlot& slot) {
            return slot.inUse != 0 && slot.receiverId == kClient;
        };
        auto next = before.slots.begin();
        for (const Bytes& payload : listener_->payloads) {
            // The search goes on from the previous match, so no slot accounts for two payloads and
            // undelivered slots are skipped. The length is tested against the slot's capacity
            // before the bytes are compared, which keeps the comparison inside the slot.
            next = std::find_if(next, before.slots.end(), [&](const MessageSlot& slot) {
                return is_for_client(slot) && slot.length == payload.size() && slot.length <= slot.data.size() &&
                       std::equal(payload.begin(), payload.end(), slot.data.begin());
            });
            FUZZ_CHECK(next != before.slots.end());
            FUZZ_CHECK(!is_for_client(mailbox().slots[next++ - before.slots.begin()]));
        }
    }

    // Wiped and used again by the next input, because fresh pages would take most of the time.
    static inline std::optional<CSharedSegment> segment_;

    // The client's clock. Only steps and the final check move it, so a replayed input sees the
    // same times.
    std::int64_t now_ = 1'000'000;
    const std::shared_ptr<Listener> listener_ = std::make_shared<Listener>();
    const std::shared_ptr<TaskQueue<ISecureIPCTaskExecutor>> tasks_ =
        std::make_shared<TaskQueue<ISecureIPCTaskExecutor>>();
    // Declared last and so destroyed first, while the clock, the listener and the queue that it
    // uses still exist.
    std::optional<CSharedMemIPCClient> client_;
};

}  // namespace

void run(Input input) {
    Session session;
    for (int steps = 0; steps < kMostSteps && !input.empty(); ++steps) {
        session.take_step(input);
    }
    session.check_recovery();
}

std::vector<std::string> seeds() {
    const auto post = [](std::uint8_t slot, const std::string& payload, std::uint32_t surplus_length = 0) {
        return bytes({Post, slot}) + value(surplus_length) + field(payload);
    };
    const auto wait = [](std::uint16_t milliseconds) { return bytes({Wait}) + value(milliseconds); };
    const std::string cycle = bytes({Cycle});
    const std::string connect = cycle + post(1, "Veduzavion Established V4.0") + cycle;
    // 327 gives a `room` of 328, so the single byte 1 lands 328 bytes before the segment's end.
    const std::string set_recovery_flag = bytes({Scribble}) + value(std::uint32_t{327}) + field("\1");
    return {
        connect + post(2, "one") + post(3, "", 1024) + post(99, "", 1025) + bytes({Send, 0xFF, 3, Cycle}),
        connect + post(2, "Veduzavion Disconnected") + cycle + post(2, "Veduzavion Established") + cycle,
        connect + wait(5000) + bytes({Cycle, Beat, Cycle, Vanish, Cycle, Restart, Cycle}),
        connect + bytes({Lock, Cycle}) + set_recovery_flag + wait(2001) + cycle + wait(2001) + cycle,
        connect + bytes({Fill, 1, Beat, Send, 4, 0, Cycle}),
    };
}

}  // namespace fuzz
