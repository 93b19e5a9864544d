#include "common/monotonic_clock.h"

#include <chrono>

namespace velk::common {

std::int64_t MonotonicMs() {
    // On Windows this is the performance counter, the clock that the peers use.
    const auto l_sinceBoot = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(l_sinceBoot).count();
}

}  // namespace velk::common
