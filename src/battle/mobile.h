#pragma once

#include "platform/app/app.h"
#include "platform/scene/behaviour.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace battle {

// The touch-control layout. For now only its program-wide values exist; units read whether a tap
// is a move order through them.
class Mobile : public platform::Behaviour {
public:
    struct Shared {
        bool camEnabled = true, deployMode = false, selectionModeMove = false;

        static void describe(platform::TypeBuilder<Shared>& t);
    };
    static Shared& shared(platform::App& app) { return app.shared<Shared>(); }
};

}  // namespace battle
