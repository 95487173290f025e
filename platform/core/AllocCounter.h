#pragma once
// Heap allocations counted: malloc, calloc, realloc and operator new, whoever calls
// them (SDL, Cairo and SQLite included). The executable's own malloc entry points
// stand in front of glibc's. Under AddressSanitizer, which owns malloc, only
// operator new is counted (`countsEveryAllocation()` says which).
#include <cstdint>

namespace engine {
// In the whole process.
uint64_t allocationCount();
// By the calling thread: what a test of one code path counts, whatever other threads do.
uint64_t threadAllocationCount();
constexpr bool countsEveryAllocation() {
#if defined(__SANITIZE_ADDRESS__)
    return false;
#else
    return true;
#endif
}
}  // namespace engine
