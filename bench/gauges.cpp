#include "bench/gauges.h"

#include <windows.h>

#include <psapi.h>

#include <cstdint>
#include <cstring>
#include <list>
#include <vector>

#include "bench/own_heap.h"
#include "bench/timing.h"
#include "tests/support/wait.h"

namespace bench {
namespace {

using namespace std::chrono_literals;

/// Blocks of the process's heap, where the library's memory is.
class Ballast {
public:
    Ballast(size_t blocks, size_t size) {
        while (blocks_.size() < blocks) {
            void* const block = HeapAlloc(GetProcessHeap(), 0, size);
            require(block != nullptr, "a block of the process's heap");
            std::memset(block, 1, size);
            blocks_.push_back(block);
        }
    }
    ~Ballast() {
        for (void* const block : blocks_) {
            HeapFree(GetProcessHeap(), 0, block);
        }
    }
    Ballast(const Ballast&) = delete;
    Ballast& operator=(const Ballast&) = delete;

private:
    std::vector<void*> blocks_;
};

}  // namespace

std::chrono::duration<double> cpu_time() {
    FILETIME created, exited, kernel, user;
    require(GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user), "the process's times");
    const auto length = [](const FILETIME& time) {
        return (uint64_t{time.dwHighDateTime} << 32 | time.dwLowDateTime) * 100ns;
    };
    return length(kernel) + length(user);
}

double heap_kb() {
    std::vector<HANDLE> heaps(256);
    heaps.resize(GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data()));
    double bytes = 0;
    for (const HANDLE heap : heaps) {
        if (heap == own_heap()) {
            continue;
        }
        HeapLock(heap);
        for (PROCESS_HEAP_ENTRY entry{}; HeapWalk(heap, &entry);) {
            bytes += (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0 ? entry.cbData : 0;
        }
        HeapUnlock(heap);
    }
    return bytes / 1024;
}

double private_kb() {
    PROCESS_MEMORY_COUNTERS counters{};
    require(GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters), "the process's memory counters");
    return static_cast<double>(counters.PagefileUsage) / 1024;
}

void check_gauges() {
    {
        const double heap_before = heap_kb();
        const std::list<std::vector<char>> own(512, std::vector<char>(1024, 1));
        require(heap_kb() - heap_before < 256, "the heaps to leave out 512 kB of the benchmark's own");
    }

    const double heap_before = heap_kb();
    const double private_before = private_kb();
    const Ballast ballast(512, 1024);
    require(heap_kb() - heap_before >= 512, "the heaps to show 512 kB in small blocks");
    require(private_kb() - private_before >= 256, "the private memory to show 512 kB in small blocks");

    const auto cpu_before = cpu_time();
    const auto deadline = Clock::now() + test::kPatience;
    while (cpu_time() - cpu_before < 50ms) {
        require(Clock::now() < deadline, "the CPU time to show a busy thread");
    }
}

}  // namespace bench
