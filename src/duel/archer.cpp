#include "duel/archer.h"

#include <cmath>

#include "battle/arrow.h"
#include "duel/unit.h"
#include "platform/anim/animator.h"
#include "platform/content/type_registry.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"

namespace duel {

using namespace platform;

namespace {
constexpr float releaseAt = 0.95f;
constexpr float drawFrom = 0.25f;
// Longer than the release window of a cycle, so that one cycle fires once.
constexpr float shotLock = 0.5f;
}  // namespace

void Archer::start() { animator = getComponent<Animator>(); }

void Archer::update() {
    if (!animator) return;
    float normalized = animator->currentStateNormalizedTime(0);
    float t = normalized - std::floor(normalized);
    if (t >= releaseAt && animator->getBool("Attacking") && !shooting) startRoutine(Shoot());
    if (animationArrow) {
        bool drawing = t > drawFrom && t < releaseAt;
        if (animationArrow->activeSelf() != drawing) animationArrow->setActive(drawing);
    }
}

Routine Archer::Shoot() {
    shooting = true;
    if (arrow && arrowSpawner) {
        Transform& spawn = arrowSpawner->transform();
        GameObject& shot = scene().instantiate(arrow, spawn.position(), spawn.rotation());
        newArrow = shot;
        if (auto* logic = shot.getComponent<battle::Arrow>()) logic->arrowOwner = gameObject();
        addArrowForce = true;
    }
    co_await WaitForSeconds{shotLock};
    shooting = false;
}

void Archer::lateUpdate() {
    if (!addArrowForce || !newArrow || !arrowSpawner) return;
    auto* unit = getComponent<Unit>();
    Vector3 force = unit ? transform().transformDirection(unit->arrowForce) : Vector3::zero();
    if (auto* body = newArrow->getComponent<Rigidbody>()) body->addForce(force, ForceMode::Force);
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
