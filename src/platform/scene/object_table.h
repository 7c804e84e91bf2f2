#pragma once

#include <cstdint>
#include <vector>

namespace platform {

class Object;

// Slots of every live engine object of one App, addressed by {index, generation}. A slot's
// generation moves on when its object dies, so an old handle reads as empty instead of following a
// reused slot. Index 0 is never handed out so that a zero handle can mean "none".
class ObjectTable {
public:
    struct Handle {
        std::uint32_t index = 0;
        std::uint32_t generation = 0;
    };

    ObjectTable() : objects(1), generations(1, 1) {}
    ObjectTable(const ObjectTable&) = delete;
    ObjectTable& operator=(const ObjectTable&) = delete;

    Handle add(Object* object);
    void remove(Handle handle);
    Object* get(Handle handle) const { return alive(handle) ? objects[handle.index] : nullptr; }
    // Whether the handle still names the object it was made for. Every read of a reference asks
    // this, thousands of units a frame each asking for several, so it reads the generations alone.
    bool alive(Handle handle) const {
        return handle.index != 0 && handle.index < generations.size() &&
               generations[handle.index] == handle.generation;
    }
    std::size_t liveCount() const { return objects.size() - 1 - freeList.size(); }

private:
    // A slot is its place in both lists: the generations apart, four bytes each.
    std::vector<Object*> objects;
    std::vector<std::uint32_t> generations;
    std::vector<std::uint32_t> freeList;
};

}  // namespace platform
