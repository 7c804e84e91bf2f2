#include "battle/archer.h"

#include <cmath>

#include "battle/arrow.h"
#include "battle/character.h"
#include "platform/anim/animator.h"
#include "platform/content/type_registry.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene.h"

namespace battle {

using namespace platform;

namespace {
// The release point of the attack cycle, and the part of it in which the bow shows an arrow.
constexpr float releaseAt = 0.95f;
constexpr float drawFrom = 0.25f;
// Longer than the release window of any cycle up to 10 s, so one cycle fires once.
constexpr float shotLock = 0.5f;
}  // namespace

void archer::start() { animator = getComponent<Animator>(); }

void archer::update() {
    if (!animator) return;
    float normalized = animator->currentStateNormalizedTime(0);
    float c = normalized - std::floor(normalized);

    if (c >= releaseAt && animator->getBool("Attacking") && !shooting) startRoutine(Shoot());

    if (animationArrow) {
        bool drawing = c > drawFrom && c < releaseAt;
        if (animationArrow->activeSelf() != drawing) animationArrow->setActive(drawing);
    }
}

Routine archer::Shoot() {
    shooting = true;
    // Without a template or a spawn point there is nothing to fire, but the lock still holds.
    if (arrow && arrowSpawner) {
        Transform& spawn = arrowSpawner->transform();
        GameObject& shot = scene().instantiate(arrow, spawn.position(), spawn.rotation());
        newArrow = shot;
        if (auto* logic = shot.getComponent<Arrow>()) logic->arrowOwner = gameObject();
        addArrowForce = true;
    }
    co_await WaitForSeconds{shotLock};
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
