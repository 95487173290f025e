#pragma once
// Heap allocations made by this thread, counted by the replacement operator new.
#include <cstdint>

namespace engine {
uint64_t allocationCount();
}
