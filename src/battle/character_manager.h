#pragma once

#include "platform/app/app.h"
#include "platform/core/vector3.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace battle {

// The player's commander. For now only its program-wide values exist; units pay their rewards and
// place the move-order marker through them.
class CharacterManager : public platform::Behaviour {
public:
    struct Shared {
        int gold = 0;
        bool selectionMode = false;
        // The move-order marker.
        platform::Ref<platform::GameObject> target;
        platform::Vector3 clickedPos;

        static void describe(platform::TypeBuilder<Shared>& t);
    };
    static Shared& shared(platform::App& app) { return app.shared<Shared>(); }
};

}  // namespace battle
