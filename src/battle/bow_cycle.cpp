/*
 * Does the bow's timing, its visible arrow and the making of the shot, keeping no state of its
 * own; the caller holds what was last shown.
 */
#include "battle/bow_cycle.h"

#include <cmath>

#include "battle/arrow.h"
#include "platform/anim/animator.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"

namespace battle {

using namespace platform;

float BowCycle::position(const Animator& animator) {
    float normalized = animator.currentStateNormalizedTime(0);
    // Drops the completed loops: 3.97 becomes 0.97.
    return normalized - std::floor(normalized);
}

void BowCycle::showDrawing(const Ref<GameObject>& bowArrow, float position, std::optional<bool>& shown) {
    // At exactly releaseAt the bow's arrow is already hidden, the same point at which the archer
    // may fire.
    bool drawing = position > drawFrom && position < releaseAt;
    if (shown == drawing) return;
    GameObject* arrow = bowArrow.get();
    // Returns without recording, so the state is still applied once an arrow is there.
    if (!arrow) return;
    if (arrow->activeSelf() != drawing) arrow->setActive(drawing);
    shown = drawing;
}

Ref<GameObject> BowCycle::loose(Scene& scene, const TemplateRef& arrow, GameObject* spawner, GameObject& archer) {
    if (!arrow || !spawner) return {};
    Transform& spawn = spawner->transform();
    GameObject& shot = scene.instantiate(arrow, spawn.position(), spawn.rotation());
    // Arrow::start reads the owner's tag, so the owner is set here at once.
    if (auto* logic = shot.getComponent<Arrow>()) logic->arrowOwner = archer;
    return shot;
}

}  // namespace battle
