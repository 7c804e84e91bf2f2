#pragma once

#include <concepts>
#include <type_traits>

#include "platform/scene/object.h"

namespace platform {

// The one way to hold on to a game object or component: a generation-checked handle that reads as
// empty once its target is destroyed. Dereference it only after testing it.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) {
            table = target->objectTable();
            handle = target->objectHandle();
            pointer = target;
        }
    }
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires std::derived_from<U, T> Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    // The pointer is kept beside the handle so that a Ref works with a type that is only declared.
    T* get() const { return table && table->alive(handle) ? pointer : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    // Both empty, or both naming the same live object.
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    // Checked downcast: empty when the target is not a U.
    template <class U>
    Ref<U> as() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

private:
    template <class>
    friend class Ref;
    friend class Scene;
    // From an index's copies of the target's table and handle, without touching the target.
    Ref(ObjectTable& t, ObjectTable::Handle h, T* target) : table(&t), handle(h), pointer(target) {}
    ObjectTable* table = nullptr;
    ObjectTable::Handle handle;
    T* pointer = nullptr;
};

}  // namespace platform
