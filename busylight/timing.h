#pragma once

#include <chrono>

#include "common/monotonic_clock.h"

namespace velk_sdk::busylight {

/// The periods and the clock of busylight control.
struct BLTiming {
    std::chrono::milliseconds imNotificationDuration{3000};
    std::chrono::milliseconds tableCycle{400};
    velk::common::Clock clock = velk::common::MonotonicMs;
};

}  // namespace velk_sdk::busylight
