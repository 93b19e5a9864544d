// What the process has used so far.
#pragma once

#include <chrono>

namespace bench {

/// Of all threads, in user and kernel mode. It advances in ticks of 10 to 16 ms.
std::chrono::duration<double> cpu_time();

/// The blocks in use in all heaps but the benchmark's own (`own_heap.h`), which shows a leak of a few bytes.
double heap_kb();

/// The memory that is the process's alone, which also shows stacks and the gaps in the heaps.
double private_kb();

/// Throws unless each gauge shows a known load. Wine answers some questions with a constant, which would meet any goal.
void check_gauges();

}  // namespace bench
