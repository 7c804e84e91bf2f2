#pragma once

#include <cstdint>

#include "platform/scene/object_table.h"

namespace platform {

// Base of everything a Ref can name: game objects and their components. The scene registers an
// object in its App's table as it creates it; until then a Ref to it reads as empty.
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() {
        if (table) table->remove(handle);
    }

    ObjectTable::Handle objectHandle() const { return handle; }
    ObjectTable* objectTable() const { return table; }
    // Set once destruction has been requested; the object still answers until the end of the frame.
    bool destroyRequested() const { return pendingDestroy; }
    // Creation order across the whole App; also the id the state dump shows.
    std::uint64_t serial() const { return serialNumber; }

private:
    friend class Scene;
    void registerIn(ObjectTable& t, std::uint64_t serial) {
        table = &t;
        handle = t.add(this);
        serialNumber = serial;
    }
    ObjectTable* table = nullptr;
    ObjectTable::Handle handle;
    std::uint64_t serialNumber = 0;
    bool pendingDestroy = false;
};

}  // namespace platform
