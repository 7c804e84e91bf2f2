#pragma once

#include "platform/app/app.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace battle {

// The battle flow. For now only its program-wide values exist; units count kills through them.
class Manager : public platform::Behaviour {
public:
    struct Shared {
        int enemiesKilled = 0;
        bool gameOver = false, victory = false;
        // The start panel.
        platform::Ref<platform::GameObject> StartMenu;

        static void describe(platform::TypeBuilder<Shared>& t);
    };
    static Shared& shared(platform::App& app) { return app.shared<Shared>(); }
};

}  // namespace battle
