#include <windows.h>

#include <tlhelp32.h>

#include <vector>

#include "tests/stress/census.h"

namespace stress {
namespace {

// Wine's GetProcessHandleCount always answers 0. Handles are small multiples of four, and the lowest free one is used
// next, so they can be tried one by one.
size_t count_handles() {
    constexpr size_t kLongestGap = 256;
    size_t handles = 0;
    for (size_t value = 4, gap = 0; gap < kLongestGap; value += 4) {
        DWORD flags = 0;
        const bool open = GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags);
        handles += open;
        gap = open ? 0 : gap + 1;
    }
    return handles;
}

size_t count_views() {
    size_t views = 0;
    MEMORY_BASIC_INFORMATION region{};
    for (const char* address = nullptr; VirtualQuery(address, &region, sizeof region) != 0;
         address += region.RegionSize) {
        views += region.Type == MEM_MAPPED && region.Protect == PAGE_READWRITE;
    }
    return views;
}

size_t count_tls_slots() {
    constexpr size_t kAllSlots = TLS_MINIMUM_AVAILABLE + 1024;
    std::vector<DWORD> unused;
    for (DWORD slot = TlsAlloc(); slot != TLS_OUT_OF_INDEXES; slot = TlsAlloc()) {
        unused.push_back(slot);
    }
    for (const DWORD slot : unused) {
        TlsFree(slot);
    }
    return kAllSlots - unused.size();
}

size_t count_heap_bytes() {
    HANDLE heaps[64];
    size_t bytes = 0;
    for (DWORD i = 0, count = GetProcessHeaps(std::size(heaps), heaps); i < count; ++i) {
        HeapLock(heaps[i]);
        for (PROCESS_HEAP_ENTRY entry{}; HeapWalk(heaps[i], &entry);) {
            bytes += (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0 ? entry.cbData : 0;
        }
        HeapUnlock(heaps[i]);
    }
    return bytes;
}

}  // namespace

size_t count_threads() {
    size_t threads = 0;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL found = Thread32First(snapshot, &entry); found; found = Thread32Next(snapshot, &entry)) {
        threads += entry.th32OwnerProcessID == GetCurrentProcessId();
    }
    CloseHandle(snapshot);
    return threads;
}

Census Census::take() {
    return {count_threads(), count_handles(), count_views(), count_tls_slots(), count_heap_bytes()};
}

}  // namespace stress
