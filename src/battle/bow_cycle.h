#pragma once

#include <optional>

#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"
#include "platform/scene/template_ref.h"

namespace platform {
class Animator;
class Scene;
}  // namespace platform

namespace battle {

// The bow's side of an archer's attack cycle, shared by the battle's archer and the duel's: where in
// the cycle an arrow is loosed, when the bow shows one, and the loosing itself.
class BowCycle {
public:
    // The release point of the attack cycle, and the part of it in which the bow shows an arrow.
    static constexpr float releaseAt = 0.95f;
    static constexpr float drawFrom = 0.25f;
    // Longer than the release window of any cycle up to 10 s, so one cycle fires once.
    static constexpr float shotLock = 0.5f;

    // Where the animator's current state stands within its cycle, from 0 to 1.
    static float position(const platform::Animator& animator);
    // Shows the bow's arrow while drawing, hides it otherwise. `shown` is what the archer last set the
    // arrow to, and nothing else sets it: the arrow's object, far off in memory, is read only when
    // that changes.
    static void showDrawing(const platform::Ref<platform::GameObject>& bowArrow, float position,
                            std::optional<bool>& shown);
    // A copy of `arrow` at the spawner, its owner the archer; none without a template or a spawner.
    static platform::Ref<platform::GameObject> loose(platform::Scene& scene, const platform::TemplateRef& arrow,
                                                     platform::GameObject* spawner, platform::GameObject& archer);
};

}  // namespace battle
