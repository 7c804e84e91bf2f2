#pragma once

#include "platform/scene/behaviour.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace sandbox {

// Counts frames, and seconds of game time through a repeating invocation of `Tick`.
class Ticker : public platform::Behaviour {
public:
    float interval = 1;
    int frames = 0;
    int ticks = 0;

    void start() override;
    void update() override;
    void Tick();
    void Reset();
    static void describe(platform::TypeBuilder<Ticker>& t);
};

}  // namespace sandbox
