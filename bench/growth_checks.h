// The growth checks: each drives one road of a day's calls in segments, with the heaps read between them.
#pragma once

#include <cstddef>

namespace bench {

/// How much of its work a check does before the first reading, and in each segment.
struct GrowthEffort {
    size_t warm_up;
    size_t segments;
    size_t per_segment;
};

/// A stretch of a day at the desk, all on the headset's buttons.
struct StretchEffort {
    size_t idle_calls;       ///< Rejected with the drop button while the headset is idle.
    size_t softphone_lives;  ///< Another softphone's instances, created, logged in and destroyed.
    size_t mute_pairs;       ///< Twice this many presses of the mute button during the answered call, and one more.
    size_t waiting_calls;    ///< Rejected during the answered call.
};

struct GrowthEfforts {
    GrowthEffort table;    ///< Calls.
    GrowthEffort local;    ///< Calls.
    GrowthEffort buttons;  ///< Stretches.
    StretchEffort stretch;
    GrowthEffort companion;  ///< Rounds of calls.
    /// Calls at once, at most 45: the companion answers each twice, in a mailbox of 100 slots.
    size_t companion_round;
};

struct Growth {
    double memory_kb = 0;
    double leak_bytes_per_call = 0;
};

/// Runs each check and answers the worst of them in either figure. It prints what each saw on lines that begin with #.
Growth measure_growth(const GrowthEfforts& effort);

}  // namespace bench
