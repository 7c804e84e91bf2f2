#pragma once

#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"

namespace platform {

// What `object.getComponent<T>()` answers, for code that asks every frame about an object that
// seldom changes: looked up again only when asked about another object or when the component found
// is gone or none was found. The first component of a type stays first while it lives, since
// components are only ever added after it, so the answer is always the one a look-up would give.
template <class T>
class CachedComponent {
public:
    T* of(GameObject* object) {
        if (!object) return nullptr;
        T* found = component.get();
        if (object != askedAbout || !found) {
            found = object->getComponent<T>();
            component = found;
            askedAbout = object;
        }
        return found;
    }

private:
    // Compared, never followed: a different object at the same address has no live `component`.
    const GameObject* askedAbout = nullptr;
    Ref<T> component;
};

}  // namespace platform
