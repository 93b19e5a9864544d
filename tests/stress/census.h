#pragma once

#include <cstddef>
#include <string>

namespace stress {

/// What the process holds of the system's resources.
struct Census {
    static Census take();

    /// Names what there is more of than `before`, beyond `allowance`; empty when there is nothing.
    std::string excess_over(const Census& before, const Census& allowance) const;

    size_t threads = 0;
    size_t handles = 0;    ///< Natively, file descriptors.
    size_t views = 0;      ///< Of shared memory.
    size_t tls_slots = 0;  ///< On Windows, where a process has about a thousand.
    size_t heap_bytes = 0;
};

size_t count_threads();

}  // namespace stress
