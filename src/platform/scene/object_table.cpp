/*
 * Hands out slots to objects, reusing the last freed first.
 */
#include "platform/scene/object_table.h"

namespace platform {

ObjectTable::Handle ObjectTable::add(Object* object) {
    std::uint32_t index;
    if (!freeList.empty()) {
        index = freeList.back();
        freeList.pop_back();
    } else {
        index = std::uint32_t(objects.size());
        objects.push_back(nullptr);
        generations.push_back(1);
    }
    objects[index] = object;
    return {index, generations[index]};
}

void ObjectTable::remove(Handle handle) {
    // A stale handle stops here, so no slot is freed twice.
    if (get(handle) == nullptr) return;
    objects[handle.index] = nullptr;
    // A slot given out as {4, 1} is next given out as {4, 2}.
    ++generations[handle.index];
    freeList.push_back(handle.index);
}

}  // namespace platform
