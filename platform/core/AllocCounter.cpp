#include "platform/core/AllocCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// One relaxed add and one thread-local add on the allocation path: cheap enough to ship.
namespace {
std::atomic<uint64_t> g_allocations{0};
thread_local uint64_t t_allocations = 0;

inline void count() {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    ++t_allocations;
}
}  // namespace

namespace engine {
uint64_t allocationCount() { return g_allocations.load(std::memory_order_relaxed); }
uint64_t threadAllocationCount() { return t_allocations; }
}  // namespace engine

#if VOLLEY_COUNTS_MALLOC
// glibc's own entry points; ours are found first by every library of the process.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);

void* malloc(std::size_t size) noexcept {
    count();
    return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) noexcept {
    count();
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t size) noexcept {
    count();
    return __libc_realloc(p, size);
}
}
#endif

namespace {
// operator new goes through malloc, which counts it unless the sanitizer owns malloc.
inline void countNew() {
    if constexpr (!engine::countsEveryAllocation()) count();
}

void* allocate(std::size_t size) {
    countNew();
    if (size == 0) size = 1;
    if (void* p = std::malloc(size)) return p;
    throw std::bad_alloc();
}
void* allocateAligned(std::size_t size, std::align_val_t al) {
    // aligned_alloc is not one of the wrapped entry points: count it here.
    count();
    auto align = static_cast<std::size_t>(al);
    std::size_t rounded = (size + align - 1) / align * align;
    if (rounded == 0) rounded = align;
    if (void* p = std::aligned_alloc(align, rounded)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    countNew();
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    countNew();
    return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t al) { return allocateAligned(size, al); }
void* operator new[](std::size_t size, std::align_val_t al) { return allocateAligned(size, al); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
