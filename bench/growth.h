// What the heaps' growth over a run of calls says about a leak.
#pragma once

#include <cstddef>
#include <vector>

namespace bench {

/// Bytes per call that the heaps grew by, from readings in kB taken before the first of some segments of
/// `calls_per_segment` calls each and after each of them.
///
/// A segment in which the heaps shrank is left out, so that memory given back in one place cannot hide a leak in
/// another. Of the others, the one that grew most is left out: a container that reaches its size for good, or a heap
/// that takes another region, grows them once. A leak grows every segment alike, and a container that keeps growing
/// doubles its storage again and again, so that the segments before its latest doubling show it.
double leak_bytes_per_call(const std::vector<double>& readings_kb, size_t calls_per_segment);

/// Throws unless `leak_bytes_per_call` answers a table of known growths rightly.
void check_growth_arithmetic();

}  // namespace bench
