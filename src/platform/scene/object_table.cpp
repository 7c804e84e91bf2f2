#include "platform/scene/object_table.h"

namespace platform {

ObjectTable::Handle ObjectTable::add(Object* object) {
    std::uint32_t index;
    if (!freeList.empty()) {
        index = freeList.back();
        freeList.pop_back();
    } else {
        index = std::uint32_t(slots.size());
        slots.emplace_back();
    }
    slots[index].object = object;
    return {index, slots[index].generation};
}

void ObjectTable::remove(Handle handle) {
    if (get(handle) == nullptr) return;
    Slot& s = slots[handle.index];
    s.object = nullptr;
    ++s.generation;
    freeList.push_back(handle.index);
}

}  // namespace platform
