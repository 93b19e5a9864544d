#pragma once

#include <chrono>

#include "common/monotonic_clock.h"

namespace wendle {

/// The pace of the ownership lock, and the clock behind its heartbeat and the headset's event filters.
struct HeadsetTiming {
    /// Before each attempt at the lock, the first included, and between heartbeats.
    std::chrono::milliseconds lockCycle{800};
    /// Read on the executor thread and on the lock's thread.
    velk::common::Clock clock = velk::common::MonotonicMs;
};

}  // namespace wendle
