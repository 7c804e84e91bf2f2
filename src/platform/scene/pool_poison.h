#pragma once

// Marks a pool's free places as unusable in sanitizer builds, so that a use after release is caught
// as it would be with the allocator's own memory; nothing in other builds.

#if defined(__SANITIZE_ADDRESS__)
#define RAMPARTS_POOL_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RAMPARTS_POOL_SANITIZED 1
#endif
#endif

#if defined(RAMPARTS_POOL_SANITIZED)
#include <sanitizer/asan_interface.h>
#define RAMPARTS_POOL_POISON(at, size) ASAN_POISON_MEMORY_REGION(at, size)
#define RAMPARTS_POOL_UNPOISON(at, size) ASAN_UNPOISON_MEMORY_REGION(at, size)
#else
#define RAMPARTS_POOL_POISON(at, size) ((void)(at), (void)(size))
#define RAMPARTS_POOL_UNPOISON(at, size) ((void)(at), (void)(size))
#endif
