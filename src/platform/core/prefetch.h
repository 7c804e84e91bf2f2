// Asking for memory ahead of a loop that walks objects scattered on the heap.
#pragma once

#include <cstddef>

namespace platform {

constexpr std::size_t cacheLine = 64;

// Asks for every cache line of `bytes` from `start`. Always inlined: as a call of its own, with no
// visible effect, the compiler may drop it.
[[gnu::always_inline]] inline void prefetchBytes(const void* start, std::size_t bytes) {
    const char* at = static_cast<const char*>(start);
    for (std::size_t offset = 0; offset < bytes; offset += cacheLine) __builtin_prefetch(at + offset);
}

}  // namespace platform
