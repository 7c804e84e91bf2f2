#include "platform/scene/component_pool.h"

#include <algorithm>
#include <new>

#include "platform/scene/pool_poison.h"

namespace platform {

namespace {
// Chunks start small, since most classes have a few members, and double up to a size that keeps
// the waste of a class's last chunk small beside a battle's memory. Asking the kernel for huge pages
// on the largest made no difference measured at 5,000 units, so they are ordinary memory.
constexpr std::size_t firstChunkBytes = 16 * 1024;
constexpr std::size_t largestChunkBytes = 2 * 1024 * 1024;
constexpr std::size_t cacheLine = 64;
}  // namespace

ComponentPool::ComponentPool(std::size_t size, std::size_t alignment)
    : stride((std::max<std::size_t>(size, 1) + alignment - 1) / alignment * alignment),
      alignment(alignment) {}

ComponentPool::~ComponentPool() {
    for (const Chunk& chunk : chunks) {
        // The allocator must be free to touch its memory again.
        RAMPARTS_POOL_UNPOISON(chunk.bytes, chunk.size);
        ::operator delete(chunk.bytes, std::align_val_t(chunk.alignment));
    }
}

void* ComponentPool::take() {
    void* place;
    if (!freed.empty()) {
        place = freed.back();
        freed.pop_back();
    } else {
        if (std::size_t(freshEnd - fresh) < stride) grow();
        place = fresh;
        fresh += stride;
    }
    RAMPARTS_POOL_UNPOISON(place, stride);
    ++taken;
    return place;
}

void ComponentPool::give(void* place) {
    RAMPARTS_POOL_POISON(place, stride);
    freed.push_back(place);
    --taken;
}

void ComponentPool::grow() {
    std::size_t bytes =
        chunks.empty() ? firstChunkBytes : std::min(chunks.back().size * 2, largestChunkBytes);
    // At least a few members to a chunk, however large the class.
    bytes = std::max(bytes, stride * 4);
    std::size_t chunkAlignment = std::max(alignment, cacheLine);
    auto* memory = static_cast<std::byte*>(::operator new(bytes, std::align_val_t(chunkAlignment)));
    chunks.push_back({memory, bytes, chunkAlignment});
    // Whatever of the last chunk is too little for a member stays unused.
    fresh = memory;
    freshEnd = memory + bytes;
    // So that giving a place back never allocates.
    places += bytes / stride;
    freed.reserve(places);
    RAMPARTS_POOL_POISON(memory, bytes);
}

}  // namespace platform
