#pragma once

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "common/lock_word.h"
#include "tests/support/wait.h"

namespace velk_sdk::busylight {

/// The machine's table as a foreign peer sees it, by names and offsets of its own. It starts and ends with none.
class RawTable {
public:
    static constexpr char kName[] = "TamsolBusylightSharedMem";
    static constexpr char kLockName[] = "TamsolBLSharedMemMutex";
    static constexpr std::size_t kSlotSize = 1184;
    static constexpr std::size_t kNotification = 0, kPresenting = 1, kSoftphone = 34, kPresence = 66, kCallState = 98,
                                 kPresenceTime = 136, kLastUpdate = 144, kInUse = 152;
    static constexpr std::size_t kLockTimestamp = 23680;

    struct Bytes : std::array<char, 23704> {
        template <class Field>
        Field& At(std::size_t slot, std::size_t offset) {
            return *reinterpret_cast<Field*>(data() + slot * kSlotSize + offset);
        }
        char* Text(std::size_t slot, std::size_t offset) { return &At<char>(slot, offset); }

        void Occupy(std::size_t slot, const std::string& softphone, std::int64_t last_update) {
            std::strcpy(Text(slot, kSoftphone), softphone.c_str());
            At<std::int64_t>(slot, kLastUpdate) = last_update;
            At<char>(slot, kInUse) = 1;
        }
    };

    RawTable() { Remove(); }
    ~RawTable() { Remove(); }

    /// Until then the lock has no timestamp, so a test that held it would have it taken away as abandoned.
    static void AwaitFirstCycle() {
        const auto segment = velk::common::CSharedSegment::OpenComplete(kName, sizeof(Bytes)).value();
        const std::atomic_ref timestamp(segment.As<Bytes>().At<std::int64_t>(0, kLockTimestamp));
        ASSERT_TRUE(test::wait_until([&] { return timestamp.load() != 0; }));
    }

    /// Runs `access` under the table's lock.
    static void Locked(const std::function<void(Bytes&)>& access) {
        const auto word = velk::common::CLockWord::Open(kLockName).value();
        ASSERT_TRUE(test::wait_until([&] { return word.TryTake(); }));
        access(velk::common::CSharedSegment::OpenComplete(kName, sizeof(Bytes)).value().As<Bytes>());
        word.GiveBack();
    }

    /// Waits until `condition` holds of the table.
    [[nodiscard]] static bool WaitUntil(const std::function<bool(Bytes&)>& condition) {
        return test::wait_until([&] {
            bool holds = false;
            Locked([&](Bytes& bytes) { holds = condition(bytes); });
            return holds;
        });
    }

private:
    static void Remove() {
        velk::common::CSharedSegment::Remove(kName);
        velk::common::CSharedSegment::Remove(kLockName);
    }
};

}  // namespace velk_sdk::busylight
