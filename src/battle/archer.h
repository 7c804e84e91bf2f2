#pragma once

#include <optional>

#include "platform/anim/animator_parameter.h"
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

namespace battle {

// Makes a unit's attack visible: one arrow per attack cycle, released at 95 % of the cycle and
// launched toward what the unit logic on the same object aims at. The arrows deal no damage.
class archer : public platform::Behaviour {
public:
    platform::TemplateRef arrow;
    platform::Ref<platform::GameObject> arrowSpawner;
    // Held on the bow while drawing.
    platform::Ref<platform::GameObject> animationArrow;

    void start() override;
    void update() override;
    void lateUpdate() override;

    platform::Routine Shoot();

    bool isShooting() const { return shooting; }
    bool needsArrowForce() const { return addArrowForce; }
    const platform::Ref<platform::GameObject>& lastArrow() const { return newArrow; }
    // Distance to the aim point at the last launch.
    float lastShootingForce() const { return shootingForce; }

    static void describe(platform::TypeBuilder<archer>& t);

private:
    // Where the unit logic aims: its target unit, else the castle part it marches on (the world
    // origin before any part was found).
    platform::Vector3 aimPoint() const;

    bool shooting = false;
    bool addArrowForce = false;
    platform::Ref<platform::GameObject> newArrow;
    float shootingForce = 0;
    platform::Ref<platform::Animator> animator;
    // What this archer last set the bow's arrow to; nothing before its first frame.
    std::optional<bool> arrowShown;
    platform::AnimatorParameter attackingParameter{"Attacking"};
};

}  // namespace battle
