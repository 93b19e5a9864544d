// The benchmark's own memory, kept apart from the library's.
#pragma once

#include <windows.h>

namespace bench {

/// Where every allocation of the benchmark's own code goes, the simulated desk's included: the program replaces the
/// global `operator new` and `operator delete`. The library brings its own, which use the process's heaps, so that the
/// heap gauge reads what the library and the system hold, and not the records of the desk or the measurements.
HANDLE own_heap();

}  // namespace bench
