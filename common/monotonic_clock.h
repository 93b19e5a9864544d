#pragma once

#include <cstdint>
#include <functional>

namespace velk::common {

/// Milliseconds on the clock that all processes of the machine share and that is never set. Timestamps in shared memory
/// use it. Signed, so that the age of a timestamp in the future is negative.
std::int64_t MonotonicMs();

/// A source of such timestamps, for a class whose rules about time are tested with a clock of the test's own.
using Clock = std::function<std::int64_t()>;

}  // namespace velk::common
