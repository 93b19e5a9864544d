#include "headset/global_ipc_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "common/task_executor.h"
#include "devicelib/base/text.h"
#include "tests/headset/manual_clock.h"
#include "tests/sim/usb_device.h"
#include "tests/support/recording_logger.h"

namespace wendle {
namespace {

using velk::callcontrol::sdk::CTaskExecutor;
using velk::common::CSharedSegment;

/// Lets a test act at the very moment at which the lock's thread logs a line.
class InterruptingLogger : public test::RecordingLogger {
public:
    void on(std::string text, std::function<void()> action) { actions_.add({std::move(text), std::move(action)}); }

    void Log(int level, const std::string& message) override {
        for (const auto& [text, action] : actions_.all()) {
            if (message.starts_with(text)) {
                action();
            }
        }
        RecordingLogger::Log(level, message);
    }

private:
    test::Recorder<std::pair<std::string, std::function<void()>>> actions_;
};

/// Holds the thread that comes to it until the test opens it.
class Gate {
public:
    void pass() {
        reached_ = true;
        EXPECT_TRUE(test::wait_until([&] { return open_.load(); }));
    }
    [[nodiscard]] bool wait_until_reached() const {
        return test::wait_until([&] { return reached_.load(); });
    }
    void open() { open_ = true; }

private:
    std::atomic<bool> reached_ = false;
    std::atomic<bool> open_ = false;
};

/// One lock with a logger of its own, as another process would have, and a clock of its own unless it is given the
/// machine's.
struct Party {
    explicit Party(const std::string& id, test::ManualClock* machine_clock = nullptr)
        : clock(machine_clock != nullptr ? *machine_clock : own_clock),
          lock(
              id, &logger, [this] { ++acquisitions; }, clock.timing()) {}
    ~Party() {
        lock.ReleaseLock();
        CTaskExecutor::GetInstance()->RunAndWait([] {});
    }

    [[nodiscard]] bool wait_for_lock(int times = 1) const {
        return test::wait_until([&] { return acquisitions >= times; });
    }
    [[nodiscard]] bool acquire() { return !lock.RequestLock() && wait_for_lock(); }

    InterruptingLogger logger;
    test::ManualClock own_clock;
    test::ManualClock& clock;
    std::atomic<int> acquisitions = 0;
    CGlobalIPCLock lock;
};

class GlobalIPCLock : public testing::Test {
protected:
    void TearDown() override {
        executor->DestroyInstance();
        CSharedSegment::Remove(mutex_name);
        CSharedSegment::Remove(block_name);
    }

    /// A field as a peer finds it, by its offset.
    template <class Field>
    std::atomic_ref<Field> field(const std::string& name, std::size_t size, std::size_t offset) {
        const std::lock_guard lock(mutex_);
        mappings_.push_back(CSharedSegment::OpenComplete(name, size).value());
        return std::atomic_ref((&mappings_.back().As<Field>())[offset / sizeof(Field)]);
    }
    auto word() { return field<std::uint32_t>(mutex_name, 12, 8); }
    auto heartbeat() { return field<std::int64_t>(block_name, 16, 0); }
    auto recovery_flag() { return field<std::uint8_t>(block_name, 16, 8); }

    /// Leaves the objects as a holder does that dies after a beat at `time`.
    void abandon(std::int64_t time) {
        word() = 1;
        heartbeat() = time;
    }

    const std::string serial = norv::ruvo::to_utf8_string(sim::unique_serial());
    const std::string id = "usb\\Model&{7}#" + serial;
    const std::string mutex_name = "VELK_usb_Model&{7}#" + serial + "_Mtx";
    const std::string block_name = "VELK_usb_Model&{7}#" + serial + "_Mem";
    const std::shared_ptr<CTaskExecutor> executor = CTaskExecutor::GetInstance();

private:
    std::mutex mutex_;
    std::vector<CSharedSegment> mappings_;
};

TEST_F(GlobalIPCLock, PassesFromAHolderThatBeatsToOneThatWaits) {
    Party first(id);
    Party second(id);
    EXPECT_FALSE(second.lock.IsLockedByOther());

    ASSERT_TRUE(first.acquire());
    EXPECT_TRUE(first.lock.RequestLock());
    EXPECT_FALSE(first.lock.IsLockedByOther());
    EXPECT_TRUE(second.lock.IsLockedByOther());
    EXPECT_EQ(word(), 1u);

    first.clock.advance(60'000);
    ASSERT_TRUE(test::wait_until([&] { return heartbeat() == first.clock.now(); }));
    second.clock.advance(60'000);
    EXPECT_FALSE(second.lock.RequestLock());
    ASSERT_TRUE(second.clock.wait_for_cycles());
    EXPECT_FALSE(second.lock.IsLockAcquired());

    first.lock.ReleaseLock();
    ASSERT_TRUE(second.wait_for_lock());
    EXPECT_FALSE(first.lock.IsLockAcquired());
    EXPECT_TRUE(first.lock.IsLockedByOther());
    first.lock.ReleaseLock();
    EXPECT_EQ(word(), 1u) << "only the holder gives the word back";

    second.lock.ReleaseLock();
    EXPECT_EQ(word(), 0u);
    EXPECT_EQ(first.acquisitions, 1);
    EXPECT_EQ(second.acquisitions, 1);
}

TEST_F(GlobalIPCLock, WaitsAWholeCycleOf800MsBeforeItsFirstAttempt) {
    std::atomic<bool> acquired = false;
    CGlobalIPCLock lock(id, nullptr, [&] { acquired = CTaskExecutor::IsExecutorThread(); });
    const auto start = std::chrono::steady_clock::now();
    lock.RequestLock();
    ASSERT_TRUE(test::wait_until([&] { return acquired.load(); }));
    // A little less, because timed waits on Windows go by a coarser clock.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(750));
}

TEST_F(GlobalIPCLock, ADeviceCannotChooseThePathOfItsObjects) {
    Party party("usb\\../a/b:*?\"<>|\t\x1f" + std::string(1, '\0') + "#" + serial);
    ASSERT_TRUE(party.acquire());
    const std::string stem = "VELK_usb_.._a_b__________#" + serial;
    EXPECT_TRUE(CSharedSegment::Remove(stem + "_Mtx"));
    EXPECT_TRUE(CSharedSegment::Remove(stem + "_Mem"));
}

TEST_F(GlobalIPCLock, ReplacesAHolderThatIsSilentForMoreThan2000Ms) {
    Party party(id);
    abandon(party.clock.now() + 5);
    // As a peer that recovers at the same time might, and which would be no failure.
    party.logger.on("Reintialize named mutex", [&] { CSharedSegment::Remove(mutex_name); });
    party.lock.RequestLock();
    for (const int step : {0, 2005}) {
        party.clock.advance(step);
        ASSERT_TRUE(party.clock.wait_for_cycles());
        EXPECT_FALSE(party.lock.IsLockAcquired());
    }

    party.clock.advance(1);
    ASSERT_TRUE(party.logger.wait_for("ReintializeNamedMutex End:"));
    ASSERT_TRUE(party.wait_for_lock());
    EXPECT_EQ(word(), 1u);
    EXPECT_EQ(heartbeat(), party.clock.now());
    EXPECT_EQ(recovery_flag(), 0);
    EXPECT_FALSE(party.logger.has("Exception", 3)) << party.logger.dump();
}

TEST_F(GlobalIPCLock, LeavesTheRecoveryToThePeerThatHasTheFlag) {
    Party party(id);
    abandon(0);
    recovery_flag() = 1;
    party.lock.RequestLock();
    ASSERT_TRUE(party.logger.wait_for("ReintializeNamedMutex End:", 2));
    EXPECT_FALSE(party.lock.IsLockAcquired());
    EXPECT_EQ(recovery_flag(), 1);
}

TEST_F(GlobalIPCLock, DoesNotRemoveALockThatAPeerHasJustRecovered) {
    // The peer finishes its recovery and beats before this process begins its own, or while it wins the flag.
    for (const char* moment : {"ReintializeNamedMutex start:", "Reintialize named mutex"}) {
        SCOPED_TRACE(moment);
        Party party(id);
        abandon(0);
        party.logger.on(moment, [&] { heartbeat() = party.clock.now(); });
        party.lock.RequestLock();
        ASSERT_TRUE(party.logger.wait_for("ReintializeNamedMutex End:"));
        EXPECT_FALSE(party.lock.IsLockAcquired());
        EXPECT_FALSE(party.logger.has("Named mutex recovery done"));
        EXPECT_EQ(recovery_flag(), 0);
    }
}

TEST(LockRecovery, TheWinnerOfTheFlagLooksAtTheHeartbeatAgain) {
    // With both times in one field, winning the flag renews the heartbeat, as a peer might at that very moment.
    alignas(8) std::uint64_t heartbeat = 0;
    std::uint8_t flag = 0;
    velk::common::CLockRecovery recovery(CGlobalIPCLock::kHeartbeatLimit);
    EXPECT_FALSE(recovery.RecoverIfStale({heartbeat, flag, &heartbeat}, 10'000, [] { return true; }));
    EXPECT_EQ(heartbeat, 10'000u) << "the flag was won";
    EXPECT_EQ(flag, 0);
}

TEST_F(GlobalIPCLock, BeatsBeforeItDoesAnythingElseWithTheWord) {
    Party party(id);
    std::atomic<std::int64_t> seen = -1;
    party.logger.on("Lock acquired notify", [&] { seen = heartbeat().load(); });
    ASSERT_TRUE(party.acquire());
    EXPECT_EQ(seen, party.clock.now());
}

TEST_F(GlobalIPCLock, AHolderThatWasTakenForDeadStepsBackBeatsNoMoreAndWaits) {
    // One machine, one clock. The sleeper's thread stands still after its first beat and the successor's after its
    // recovery, so that the successor's last beat is older than the moment at which the sleeper wakes, and whatever
    // changes in the block meanwhile is the sleeper's doing.
    test::ManualClock clock;
    Gate sleep;
    Gate pause;
    Party sleeper(id, &clock);
    Party successor(id, &clock);
    sleeper.logger.on("Lock acquired update heartbeat", [&] { sleep.pass(); });
    successor.logger.on("ReintializeNamedMutex End:", [&] { pause.pass(); });

    EXPECT_TRUE(sleeper.acquire());
    EXPECT_FALSE(successor.lock.RequestLock());
    clock.advance(2001);
    EXPECT_TRUE(successor.wait_for_lock());
    EXPECT_TRUE(pause.wait_until_reached());
    const std::int64_t last_beat = clock.now();
    const auto beat = heartbeat();
    EXPECT_EQ(beat, last_beat);

    clock.advance(1);
    sleep.open();
    EXPECT_TRUE(sleeper.logger.wait_for("Another process has taken over the lock"));
    EXPECT_TRUE(clock.wait_for_cycles());
    EXPECT_FALSE(sleeper.lock.IsLockAcquired());
    EXPECT_EQ(beat, last_beat) << "the process that stepped back beat again";

    clock.advance(1);
    pause.open();
    EXPECT_TRUE(test::wait_until([&] { return beat == clock.now() || !successor.lock.IsLockAcquired(); }));
    EXPECT_TRUE(successor.lock.IsLockAcquired()) << "nobody holds the lock";

    successor.lock.ReleaseLock();
    EXPECT_TRUE(sleeper.wait_for_lock(2));
    sleeper.lock.ReleaseLock();
}

TEST_F(GlobalIPCLock, AWordTakenDuringTheReleaseIsGivenBack) {
    Party party(id);
    abandon(party.clock.now());
    party.lock.RequestLock();
    ASSERT_TRUE(party.clock.wait_for_cycles());
    party.logger.on("TerminateGlobalLockThread start:", [&] {
        word() = 0;
        EXPECT_TRUE(party.wait_for_lock());
    });
    party.lock.ReleaseLock();
    EXPECT_FALSE(party.lock.IsLockAcquired());
    EXPECT_EQ(word(), 0u);
}

TEST_F(GlobalIPCLock, StaysUnheldUntilItsHeartbeatBlockCanBeMapped) {
    // The block is missing whenever the lock opens it, and there whenever the lock creates it.
    std::atomic<bool> obstructed = true;
    InterruptingLogger logger;
    logger.on("Open shared memory", [&] {
        if (obstructed) {
            CSharedSegment::Remove(block_name);
        }
    });
    logger.on("Create shared memory", [&] {
        if (obstructed) {
            CSharedSegment::Create(block_name, 16, velk::common::SharedAccess::Default);
        }
    });
    test::ManualClock clock;
    CGlobalIPCLock lock(
        id, &logger, [] {}, clock.timing());
    lock.RequestLock();
    ASSERT_TRUE(logger.wait_for("Shared memory is null", 2));
    EXPECT_FALSE(lock.IsLockAcquired());
    EXPECT_EQ(word(), 0u);

    obstructed = false;
    EXPECT_TRUE(test::wait_until([&] { return lock.IsLockAcquired(); }));
}

}  // namespace
}  // namespace wendle
