/*
 * Turns the attack animation into fired arrows. Each update reads the animator's place in its
 * cycle; near the end of an attacking cycle it starts the Shoot routine, which creates the arrow
 * and raises addArrowForce. lateUpdate then launches that arrow once toward the aim point and
 * lowers the flag. The shooting flag spans frames and keeps one release from firing twice.
 */
#include "battle/archer.h"

#include "battle/bow_cycle.h"
#include "battle/character.h"
#include "platform/anim/animator.h"
#include "platform/content/type_registry.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene.h"

namespace battle {

using namespace platform;

void archer::start() {
    animator = getComponent<Animator>();
    // Forgetting the last state makes the first update write the bow arrow's visibility whatever
    // the scene had set.
    arrowShown.reset();
}

void archer::update() {
    if (!animator) return;
    float c = BowCycle::position(*animator);
    // Several frames in a row can fall past the release point, so the shooting flag must block all
    // but the first.
    if (c >= BowCycle::releaseAt && animator->getBool(attackingParameter) && !shooting) startRoutine(Shoot());
    BowCycle::showDrawing(animationArrow, c, arrowShown);
}

Routine archer::Shoot() {
    shooting = true;
    // Without a template or a spawn point there is nothing to fire, but the lock still holds.
    if (Ref<GameObject> shot = BowCycle::loose(scene(), arrow, arrowSpawner.get(), gameObject())) {
        newArrow = shot;
        addArrowForce = true;
    }
    co_await WaitForSeconds{BowCycle::shotLock};
    shooting = false;
}

// In the frame the arrow was made, after every frame step: the next physics step sees the force once.
void archer::lateUpdate() {
    if (!addArrowForce || !newArrow || !arrowSpawner) return;
    Vector3 a = aimPoint();
    Vector3 p = transform().position();
    float d = Vector3::distance(p, a);
    shootingForce = d;
    float h = a.y - p.y;
    // Only distance and height shape the push; its heading is the archer's own facing. At d = 20
    // and h = -2 it is 12*20 - 45*2 = 150 up and 55*20 = 1100 forward.
    Vector3 local{0, 12 * d + 45 * h, 55 * d};
    if (auto* body = newArrow->getComponent<Rigidbody>())
        body->addForce(transform().transformDirection(local), ForceMode::Force);
    addArrowForce = false;
}

Vector3 archer::aimPoint() const {
    auto* unit = getComponent<Character>();
    if (!unit) return Vector3::zero();
    if (unit->currentTarget) return unit->currentTarget->transform().position();
    return unit->castleAttackPosition;
}

void archer::describe(TypeBuilder<archer>& t) {
    t.field("arrow", &archer::arrow)
        .field("arrowSpawner", &archer::arrowSpawner)
        .field("animationArrow", &archer::animationArrow)
        .field("shooting", &archer::shooting)
        .field("addArrowForce", &archer::addArrowForce)
        .field("newArrow", &archer::newArrow)
        .field("shootingForce", &archer::shootingForce)
        .field("animator", &archer::animator)
        .operation("Shoot", &archer::Shoot);
}

}  // namespace battle
