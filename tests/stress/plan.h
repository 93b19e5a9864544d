#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace stress {

/// The character of one schedule. The seed fixes this and what each thread chooses to do; how the threads interleave is
/// left to the machine, so a failure may take some repeats to show again.
struct Plan {
    enum class Road { Standalone, Companion, Unsupported };

    /// What keeps the library up from beginning to end, if anything does.
    enum class Anchor { None, Instance, Platform };

    explicit Plan(uint64_t seed);
    std::string describe() const;

    uint64_t seed;
    Road road;
    Anchor anchor;
    bool windows7;  ///< Device notifications come through a window.
    size_t threads;
    size_t peers;                      ///< Other processes with softphones of their own.
    std::chrono::microseconds length;  ///< At least; on a slow machine, as long as `operations` take.
    size_t operations;
    std::chrono::microseconds pause;  ///< The longest between two operations of a thread.
    size_t churn;                     ///< The weight of whatever makes or ends an instance, a device or a process.
    size_t reentry;                   ///< The percentage of callbacks that call the library.
    bool rough;  ///< With what loses a state until the next is written: faults, upgrades, an early end of the platform.
    bool stays_muted;  ///< Never idle, so a headset once won is kept however hectic the calls are.
    bool settles;      ///< Whether the final state is checked. If not, teardown comes in the middle of everything.
};

}  // namespace stress
