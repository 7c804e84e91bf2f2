#pragma once

#include "platform/app/app.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace battle {

// The program-wide values of the duel's touch-control layout, which the camera reads before that
// layout's own class exists; registered under the owner "MobileMultiplayer".
struct MobileMultiplayerShared {
    bool camEnabled = true, deployMode = false, selectionModeMove = false;

    static void describe(platform::TypeBuilder<MobileMultiplayerShared>& t);
    static MobileMultiplayerShared& shared(platform::App& app) {
        return app.shared<MobileMultiplayerShared>();
    }
};

}  // namespace battle
