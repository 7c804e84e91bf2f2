#pragma once

#include <optional>

#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"
#include "platform/scene/template_ref.h"
#include "platform/time/routine.h"

namespace platform {
class Animator;
template <class T>
class TypeBuilder;
}  // namespace platform

namespace duel {

// The visible shots of a duel archer, on both devices: one arrow at the end of each attack cycle,
// launched with the force its Unit computed (on the client, the streamed one). Arrows deal no damage.
class Archer : public platform::Behaviour {
public:
    platform::TemplateRef arrow;
    platform::Ref<platform::GameObject> arrowSpawner;
    // Shown on the bow while drawing.
    platform::Ref<platform::GameObject> animationArrow;

    void start() override;
    void update() override;
    void lateUpdate() override;

    platform::Routine Shoot();

    const platform::Ref<platform::GameObject>& lastArrow() const { return newArrow; }

    static void describe(platform::TypeBuilder<Archer>& t);

private:
    bool shooting = false;
    bool addArrowForce = false;
    platform::Ref<platform::GameObject> newArrow;
    platform::Ref<platform::Animator> animator;
    // What this archer last set the bow's arrow to; nothing before its first frame.
    std::optional<bool> arrowShown;
};

}  // namespace duel
