#include "bench/own_heap.h"

#include <cstddef>
#include <new>

namespace bench {

HANDLE own_heap() {
    static const HANDLE heap = HeapCreate(0, 0, 0);
    return heap;
}

namespace {

void* allocate(std::size_t size) {
    if (void* const block = HeapAlloc(own_heap(), 0, size)) {
        return block;
    }
    throw std::bad_alloc();
}

void release(void* block) noexcept {
    if (block != nullptr) {
        HeapFree(own_heap(), 0, block);
    }
}

}  // namespace
}  // namespace bench

// A heap's blocks are aligned for any fundamental type, as `operator new` must be. The over-aligned forms are left to
// the standard library, which pairs them among themselves.
void* operator new(std::size_t size) {
    return bench::allocate(size);
}
void* operator new[](std::size_t size) {
    return bench::allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return HeapAlloc(bench::own_heap(), 0, size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return HeapAlloc(bench::own_heap(), 0, size);
}
void operator delete(void* block) noexcept {
    bench::release(block);
}
void operator delete[](void* block) noexcept {
    bench::release(block);
}
void operator delete(void* block, std::size_t) noexcept {
    bench::release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    bench::release(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    bench::release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    bench::release(block);
}
