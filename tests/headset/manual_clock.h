#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

#include "headset/headset_timing.h"
#include "tests/support/wait.h"

namespace test {

/// A clock that stands still until it is moved, with a lock that cycles quickly.
class ManualClock {
public:
    wendle::HeadsetTiming timing() {
        return {std::chrono::milliseconds(1), [this] {
                    ++readings_;
                    return now();
                }};
    }

    std::int64_t now() const { return now_; }
    void advance(std::int64_t milliseconds) { now_ += milliseconds; }

    /// Waits until a lock that uses this clock has been through whole cycles, each of which reads it a few times.
    [[nodiscard]] bool wait_for_cycles() const {
        const int enough = readings_ + 12;
        return wait_until([&] { return readings_ >= enough; });
    }

private:
    std::atomic<std::int64_t> now_ = 1'000'000;
    std::atomic<int> readings_ = 0;
};

}  // namespace test
