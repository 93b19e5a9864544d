#include "common/named_lock.h"

#include <gmock/gmock.h>

#include <array>
#include <atomic>
#include <boost/interprocess/detail/managed_open_or_create_impl.hpp>
#include <boost/interprocess/shared_memory_object.hpp>
#include <stdexcept>

#include "tests/support/child_process.h"
#include "tests/support/recording_logger.h"

namespace velk::common {
namespace {

namespace ipc = boost::interprocess;
using testing::ElementsAre;

constexpr NamedLockDescription kDescription{
    std::chrono::milliseconds(5000), "construct", "create", 1, "cannot open: ", "recover", "recovered", "no removal: "};
using Lock = CDescribedLock<kDescription, test::RecordingLogger>;
using Words = std::array<std::uint32_t, 3>;

enum class Cycle { Skipped, Taken, Recovered };

class NamedLock : public testing::Test {
protected:
    void TearDown() override { CSharedSegment::Remove(name); }

    Words Object() const { return CSharedSegment::OpenComplete(name, 12).value().As<Words>(); }

    Cycle Run(Lock& lock, std::int64_t now, std::uint64_t* recovery_time = nullptr) {
        Cycle cycle = Cycle::Skipped;
        const bool ran = lock.RunLocked({timestamp, flag, recovery_time}, now, [&](bool recovered) {
            cycle = recovered ? Cycle::Recovered : Cycle::Taken;
            EXPECT_EQ(Object()[2], 1u);
            EXPECT_EQ(timestamp, static_cast<std::uint64_t>(now));
        });
        EXPECT_EQ(ran, cycle != Cycle::Skipped);
        return cycle;
    }

    void AbandonLock() { ASSERT_TRUE(Lock(name, &log).TryLock()); }

    const std::string name = "NamedLockTest" + std::to_string(test::current_process_id());
    test::RecordingLogger log;
    std::uint64_t timestamp = 100'000;
    std::uint8_t flag = 0;
};

TEST_F(NamedLock, IsCreatedOnceAndHeldByOneAtATime) {
    Lock first(name, &log);
    Lock second(name, &log);
    EXPECT_EQ(log.count("create"), 1u);
    EXPECT_THAT(Object(), ElementsAre(2, 0, 0));

    EXPECT_TRUE(first.TryLock());
    EXPECT_TRUE(first.TryLock());
    EXPECT_FALSE(second.TryLock());
    EXPECT_THAT(Object(), ElementsAre(2, 0, 1));

    first.Unlock();
    EXPECT_TRUE(second.TryLock());
}

TEST_F(NamedLock, SharesItsObjectWithAPeerThatUsesBoostsOpenOrCreate) {
    using BoostObject = ipc::ipcdetail::managed_open_or_create_impl<ipc::shared_memory_object, 8, true, false>;
    const auto word_of = [](const BoostObject& object) { return *static_cast<int*>(object.get_user_address()); };

    const BoostObject theirs(ipc::create_only, name.c_str(), 12, ipc::read_write, nullptr, ipc::permissions());
    Lock lock(name, &log);
    EXPECT_TRUE(lock.TryLock());
    EXPECT_EQ(word_of(theirs), 1);

    EXPECT_TRUE(Lock(name, &log).RecoverLock());
    const BoostObject ours(ipc::open_only, name.c_str(), ipc::read_write, nullptr);
    EXPECT_EQ(ours.get_real_size(), 12u);
    EXPECT_EQ(word_of(ours), 1);
}

TEST_F(NamedLock, IsRecoveredOnlyOnceStaleAndPeersMoveToTheNewObject) {
    Lock recoverer(name, &log);
    Lock bystander(name, &log);
    AbandonLock();

    EXPECT_EQ(Run(recoverer, 1'000), Cycle::Skipped) << "a timestamp in the future";
    EXPECT_EQ(Run(recoverer, 105'000), Cycle::Skipped);
    EXPECT_EQ(Run(recoverer, 105'001), Cycle::Recovered);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(Run(bystander, 105'002), Cycle::Taken);
    EXPECT_FALSE(log.has("no removal")) << log.dump();

    static_assert(!Lock::IsLockStale(100, 5'100) && Lock::IsLockStale(100, 5'101));
}

TEST_F(NamedLock, ARecoveryThatItsProcessDidNotSurviveIsTakenOver) {
    Lock lock(name, &log);
    AbandonLock();
    flag = 1;
    std::uint64_t recovery_time = 199'000;
    EXPECT_EQ(Run(lock, 201'000, &recovery_time), Cycle::Skipped);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(Run(lock, 201'001, &recovery_time), Cycle::Recovered);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(recovery_time, 201'001u);

    // In a segment that does not record the start, the wait counts from the first sight of the flag.
    AbandonLock();
    flag = 1;
    EXPECT_EQ(Run(lock, 300'000), Cycle::Skipped);
    EXPECT_EQ(Run(lock, 302'000), Cycle::Skipped);
    EXPECT_EQ(Run(lock, 302'001), Cycle::Recovered);
    EXPECT_EQ(flag, 0);
}

TEST_F(NamedLock, AnObjectThatItsCreatorLeftUnfinishedIsReplaced) {
    const struct {
        std::size_t size;
        std::uint32_t state;
    } kLeftovers[] = {{0, 0}, {1, 0}, {8, 2}, {12, 0}, {12, 1}, {12, 3}};

    Lock lock(name, &log);
    for (const auto& leftover : kLeftovers) {
        SCOPED_TRACE(testing::Message() << leftover.size << " bytes in state " << leftover.state);
        ASSERT_TRUE(CSharedSegment::Remove(name));
        ipc::shared_memory_object(ipc::create_only, name.c_str(), ipc::read_write).truncate(leftover.size);
        if (leftover.state != 0) {
            CSharedSegment::Open(name, 4)->As<std::uint32_t>() = leftover.state;
        }

        const auto now = static_cast<std::int64_t>(timestamp);
        EXPECT_FALSE(Lock(name, &log).TryLock());
        EXPECT_EQ(Run(lock, now), Cycle::Skipped);
        EXPECT_EQ(Run(lock, now + 5'001), Cycle::Recovered);
    }
    EXPECT_TRUE(log.has("cannot open: ", 3));
}

TEST_F(NamedLock, ARecoveryReportsOnlyARemovalThatFailedAndWhy) {
    // Of two processes that recover at once, the second finds the object removed already.
    Lock lock(name, &log);
    ASSERT_TRUE(CSharedSegment::Remove(name));
    EXPECT_TRUE(lock.RecoverLock());
    EXPECT_FALSE(log.has("no removal")) << log.dump();

    // No system has a file of that name.
    const std::string unusable = name + std::string(300, 'x');
    EXPECT_THROW(CSharedSegment::Remove(unusable), CSharedMemoryError);
    log.clear();
    try {
        Lock(unusable, &log).RecoverLock();
    } catch (const CSharedMemoryError&) {
        // A system may refuse the new object as well.
    }
    EXPECT_EQ(log.count("no removal: ", 3), 1u) << log.dump();
    EXPECT_FALSE(log.has("no removal: the object could not be removed")) << "the system's own reason";
}

TEST_F(NamedLock, AnExceptionLeavesNeitherTheLockNorTheFlagSet) {
    Lock lock(name, &log);
    EXPECT_THROW(lock.RunLocked({timestamp, flag}, 1, [](bool) { throw std::runtime_error("work"); }),
                 std::runtime_error);
    EXPECT_EQ(Object()[2], 0u);

    CLockRecovery recovery(kDescription.staleAfter);
    EXPECT_THROW(recovery.RecoverIfStale({timestamp, flag}, 900'000, []() -> bool { throw std::runtime_error("no"); }),
                 std::runtime_error);
    EXPECT_EQ(flag, 0);
}

using SharedSegment = NamedLock;

TEST_F(SharedSegment, IsExtendedWhenShortAndNeverShrunk) {
    using Bytes = std::array<std::uint8_t, 9000>;
    EXPECT_FALSE(CSharedSegment::Open(name, 16));
    CSharedSegment::Create(name, 16, SharedAccess::Default).As<std::uint8_t>() = 7;
    EXPECT_THROW(CSharedSegment::Create(name, 16, SharedAccess::Default), CSharedMemoryError);

    const auto whole = CSharedSegment::CreateOrOpen(name, sizeof(Bytes), SharedAccess::Default);
    EXPECT_EQ(whole.As<Bytes>().front(), 7);
    EXPECT_EQ(std::exchange(whole.As<Bytes>().back(), 9), 0);

    EXPECT_TRUE(CSharedSegment::Open(name, 16));
    EXPECT_EQ(CSharedSegment::OpenComplete(name, sizeof(Bytes))->As<Bytes>().back(), 9);
}

}  // namespace
}  // namespace velk::common
