#pragma once
// Heap allocations counted: malloc, calloc, realloc and operator new, whoever calls
// them (SDL, Cairo and SQLite included). The executable's own malloc entry points
// stand in front of glibc's. Under AddressSanitizer, which owns malloc, only
// operator new is counted, and so it is where the C library is not glibc (the
// browser's build) (`countsEveryAllocation()` says which).
#include <cstdint>
#include <cstdlib>  // defines __GLIBC__ where it is glibc

// Where the malloc family is ours to stand in front of.
#if !defined(__SANITIZE_ADDRESS__) && defined(__GLIBC__)
#define VOLLEY_COUNTS_MALLOC 1
#else
#define VOLLEY_COUNTS_MALLOC 0
#endif

namespace engine {
// In the whole process.
uint64_t allocationCount();
// By the calling thread: what a test of one code path counts, whatever other threads do.
uint64_t threadAllocationCount();
constexpr bool countsEveryAllocation() { return VOLLEY_COUNTS_MALLOC == 1; }
}  // namespace engine
