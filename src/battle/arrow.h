#pragma once

#include <string>

#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"

namespace platform {
class Rigidbody;
template <class T>
class TypeBuilder;
}  // namespace platform

namespace battle {

// A fired arrow: it points along its flight, sticks into the first unit not of its archer's side,
// and vanishes on the ground or 5 s after its first frame. It deals no damage.
class Arrow : public platform::Behaviour {
public:
    // Set by whoever fires the arrow, right after creating it.
    platform::Ref<platform::GameObject> arrowOwner;

    void start() override;
    void update() override;
    void onTriggerEnter(platform::Collider& other) override;

    // Empty for an arrow without an owner, which sticks into units of both sides.
    const std::string& ownerTag() const { return archerTag; }

    static void describe(platform::TypeBuilder<Arrow>& t);

private:
    std::string archerTag;
    platform::Ref<platform::Rigidbody> rb;
};

}  // namespace battle
