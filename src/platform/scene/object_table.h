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

    ObjectTable() : slots(1) {}
    ObjectTable(const ObjectTable&) = delete;
    ObjectTable& operator=(const ObjectTable&) = delete;

    Handle add(Object* object);
    void remove(Handle handle);
    Object* get(Handle handle) const {
        if (handle.index == 0 || handle.index >= slots.size()) return nullptr;
        const Slot& s = slots[handle.index];
        return s.generation == handle.generation ? s.object : nullptr;
    }
    std::size_t liveCount() const { return slots.size() - 1 - freeList.size(); }

private:
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeList;
};

}  // namespace platform
