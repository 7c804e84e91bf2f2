#pragma once

#include <cstddef>
#include <vector>

namespace platform {

// Places for the components of one exact class, side by side: the frame's systems each walk one
// class over thousands of objects, and components scattered one allocation each among everything
// else made those walks mostly cache and page misses. Places are handed out in order from chunks
// that grow as the class does, freed places are reused most recently freed first, and memory goes
// back only with the pool. Free places are poisoned in sanitizer builds, so a use after release is
// still caught.
class ComponentPool {
public:
    // For objects of `size` bytes aligned to `alignment`.
    ComponentPool(std::size_t size, std::size_t alignment);
    ~ComponentPool();
    ComponentPool(const ComponentPool&) = delete;
    ComponentPool& operator=(const ComponentPool&) = delete;

    // A place for one object, not yet constructed.
    void* take();
    // A place `take` gave, its object already destroyed.
    void give(void* place);

    // Places taken and not given back.
    std::size_t inUse() const { return taken; }

private:
    struct Chunk {
        std::byte* bytes;
        std::size_t size;
        std::size_t alignment;
    };
    void grow();

    std::size_t stride;
    std::size_t alignment;
    std::vector<Chunk> chunks;
    // The unused end of the newest chunk.
    std::byte* fresh = nullptr;
    std::byte* freshEnd = nullptr;
    std::vector<void*> freed;
    std::size_t places = 0;
    std::size_t taken = 0;
};

}  // namespace platform
