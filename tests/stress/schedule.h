#pragma once

#include <cstddef>

#include "tests/stress/plan.h"

namespace stress {

/// Runs the schedule and its checks, and leaves nothing of the library behind. Returns how often a headset went from
/// one process to another.
size_t run_schedule(const Plan& plan);

/// Takes part in the schedule as one of its peers, until the standard input ends.
void run_peer(Plan plan, int number);

}  // namespace stress
