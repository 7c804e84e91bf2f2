/*
 * Turns the animator's bow cycle into visible arrows. When the cycle reaches the release point
 * during an attack, update starts the Shoot routine, which spawns the arrow and raises
 * addArrowForce; lateUpdate then pushes that arrow once and clears the flag.
 */
#include "duel/archer.h"

#include "battle/bow_cycle.h"
#include "duel/unit.h"
#include "platform/anim/animator.h"
#include "platform/content/type_registry.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"

namespace duel {

using namespace platform;


void Archer::start() {
    animator = getComponent<Animator>();
    arrowShown.reset();
}

void Archer::update() {
    if (!animator) return;
    float t = battle::BowCycle::position(*animator);
    // The position can stay past releaseAt for several frames; `shooting` holds back further shots
    // until shotLock has passed.
    if (t >= battle::BowCycle::releaseAt && animator->getBool("Attacking") && !shooting) startRoutine(Shoot());
    battle::BowCycle::showDrawing(animationArrow, t, arrowShown);
}

Routine Archer::Shoot() {
    shooting = true;
    if (Ref<GameObject> shot = battle::BowCycle::loose(scene(), arrow, arrowSpawner.get(), gameObject())) {
        newArrow = shot;
        addArrowForce = true;
    }
    co_await WaitForSeconds{battle::BowCycle::shotLock};
    shooting = false;
}

void Archer::lateUpdate() {
    if (!addArrowForce || !newArrow || !arrowSpawner) return;
    auto* unit = getComponent<Unit>();
    // arrowForce is given in the unit's own axes and turned to world axes here; without a Unit the
    // force is zero.
    Vector3 force = unit ? transform().transformDirection(unit->arrowForce) : Vector3::zero();
    if (auto* body = newArrow->getComponent<Rigidbody>()) body->addForce(force, ForceMode::Force);
    // Cleared even when the arrow has no Rigidbody.
    addArrowForce = false;
}

void Archer::describe(TypeBuilder<Archer>& t) {
    t.field("arrow", &Archer::arrow)
        .field("arrowSpawner", &Archer::arrowSpawner)
        .field("animationArrow", &Archer::animationArrow)
        .field("shooting", &Archer::shooting)
        .field("addArrowForce", &Archer::addArrowForce)
        .field("newArrow", &Archer::newArrow)
        .field("animator", &Archer::animator)
        .operation("Shoot", &Archer::Shoot);
}

}  // namespace duel
