#pragma once

#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/scene/component.h"

namespace platform {

// The components of one exact class in a scene, and which classes that one was found to derive
// from, so that a look-up by type casts once per class and type asked for, not once per component.
class ComponentKind {
public:
    // In no particular order, so that a component leaves in constant time.
    std::vector<Component*> members;

    // Whether `member`, one of this kind, is a T.
    template <class T>
    bool is(Component& member) const {
        const std::type_info* asked = &typeid(T);
        for (const auto& [type, answer] : known)
            if (type == asked) return answer;
        bool answer = dynamic_cast<T*>(&member) != nullptr;
        known.emplace_back(asked, answer);
        return answer;
    }

private:
    // Few entries: the types game code asks of one class.
    mutable std::vector<std::pair<const std::type_info*, bool>> known;
};

}  // namespace platform
