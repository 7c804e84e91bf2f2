/*
 * Flies, sticks and removes a fired arrow. The owner must be set before start runs, because start
 * copies its tag and the trigger handler compares against that copy. Each update turns the arrow
 * along its velocity until a hit stops it.
 */
#include "battle/arrow.h"

#include "platform/content/type_registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/scene.h"

namespace battle {

using namespace platform;

namespace {
constexpr float lifetime = 5;
}  // namespace

void Arrow::start() {
    if (arrowOwner) archerTag = arrowOwner->tag();
    rb = getComponent<Rigidbody>();
    // The timer also covers an arrow that has stuck in a unit.
    scene().destroy(gameObject(), lifetime);
}

void Arrow::update() {
    if (!rb) return;
    Vector3 velocity = rb->velocity();
    // A stuck arrow has no velocity and keeps the orientation it struck with.
    if (velocity.sqrMagnitude() > 0) transform().lookAt(transform().position() + velocity);
}

void Arrow::onTriggerEnter(Collider& other) {
    GameObject& hit = other.gameObject();
    const std::string& tag = hit.tag();
    // A Knight's arrow passes through Knights and sticks in an Enemy, and the reverse.
    if ((tag == "Enemy" || tag == "Knight") && tag != archerTag) {
        // The velocity first: a kinematic body ignores it.
        if (rb) {
            rb->setVelocity(Vector3::zero());
            rb->isKinematic = true;
        }
        // As a child of the unit, the stopped arrow moves along with it.
        transform().setParent(&hit.transform());
    } else if (tag == "Battle ground") {
        scene().destroy(gameObject());
    }
}

void Arrow::describe(TypeBuilder<Arrow>& t) {
    t.field("arrowOwner", &Arrow::arrowOwner).field("archerTag", &Arrow::archerTag).field("rb", &Arrow::rb);
}

}  // namespace battle
