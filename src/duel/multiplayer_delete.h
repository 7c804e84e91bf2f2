#pragma once

#include "platform/scene/behaviour.h"
#include "platform/time/routine.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace duel {

// Removes a networked effect from both devices `lifetime` seconds after its first frame. Only the
// master client, which made it, removes it; on the client it waits for that.
class MultiplayerDelete : public platform::Behaviour {
public:
    // Seconds.
    float lifetime = 0;

    void start() override;

    static void describe(platform::TypeBuilder<MultiplayerDelete>& t);

private:
    platform::Routine removeLater();
};

}  // namespace duel
