#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/scene/pool_poison.h"

namespace platform {

// Storage for many objects of one type, taken in chunks and reused most-recently-freed first: a
// battle makes and frees thousands of objects a frame, and the allocator's per-object work and the
// scattered memory it hands out were most of what that cost. Memory goes back only with the pool.
// Free places are poisoned in sanitizer builds, so a use after release is still caught.
template <class T>
class ObjectPool {
public:
    ObjectPool() = default;
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    template <class... Args>
    T* create(Args&&... args) {
        if (freeSlots.empty()) grow();
        Storage* slot = freeSlots.back();
        RAMPARTS_POOL_UNPOISON(slot, sizeof(Storage));
        T* object = ::new (static_cast<void*>(slot)) T(std::forward<Args>(args)...);
        freeSlots.pop_back();
        return object;
    }

    // Destroys an object this pool created and keeps its place for the next one.
    void release(T* object) {
        std::destroy_at(object);
        RAMPARTS_POOL_POISON(object, sizeof(Storage));
        freeSlots.push_back(reinterpret_cast<Storage*>(object));
    }

private:
    struct alignas(T) Storage {
        std::byte bytes[sizeof(T)];
    };
    static constexpr std::size_t chunkSize = 256;

    void grow() {
        chunks.emplace_back(std::make_unique_for_overwrite<Storage[]>(chunkSize).release());
        Storage* chunk = chunks.back().get();
        freeSlots.reserve(freeSlots.size() + chunkSize);
        // Reversed, so that a fresh chunk is handed out front to back.
        for (std::size_t i = chunkSize; i-- > 0;) freeSlots.push_back(chunk + i);
        RAMPARTS_POOL_POISON(chunk, sizeof(Storage) * chunkSize);
    }

    // Unpoisoned as they go, since the allocator itself must be free to touch them.
    struct ChunkFree {
        void operator()(Storage* chunk) const {
            RAMPARTS_POOL_UNPOISON(chunk, sizeof(Storage) * chunkSize);
            std::default_delete<Storage[]>()(chunk);
        }
    };
    std::vector<std::unique_ptr<Storage[], ChunkFree>> chunks;
    std::vector<Storage*> freeSlots;
};

}  // namespace platform
