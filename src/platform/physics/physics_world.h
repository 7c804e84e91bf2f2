#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

#include "platform/core/vector3.h"
#include "platform/physics/ray.h"
#include "platform/physics/raycast_hit.h"

namespace platform {

class Time;
class Collider;
class Rigidbody;

// Rigid bodies, colliders, ray casts and trigger contacts of one App. The world steps in fixed steps
// of Time::fixedDeltaTime on the scaled clock, so it stands still at time scale 0. Colliders and
// bodies join and leave with their objects' activation; no game code runs while the world steps.
// A trigger contact begins when a trigger and another collider start to overlap and one of the two
// objects has a Rigidbody; onTriggerEnter then goes once to every behaviour of each object (enabled
// or not), after the step, where callbacks may create, move and destroy freely.
class PhysicsWorld {
public:
    // Steps on the scaled clock.
    explicit PhysicsWorld(Time& clock);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Frame step 6: as many fixed steps as the scaled clock has advanced (at most 10 per frame;
    // a longer frame drops the rest), then the trigger callbacks of each step.
    void step();

    // The first non-trigger collider along the ray within `maxDistance` metres (unbounded by
    // default). A ray that starts inside a collider does not hit it; a zero direction hits nothing.
    // Colliders are where this frame's physics stage found them; ones added since, where they were added.
    std::optional<RaycastHit> raycast(Vector3 origin, Vector3 direction,
                                      float maxDistance = std::numeric_limits<float>::infinity());
    std::optional<RaycastHit> raycast(const Ray& ray,
                                      float maxDistance = std::numeric_limits<float>::infinity());

    // Metres per second², (0, -9.81, 0) unless set.
    Vector3 gravity() const;
    void setGravity(Vector3 g);
    // Fixed steps taken since the App started.
    std::uint64_t stepCount() const;

    // Called by colliders and bodies as their objects become active and inactive.
    void add(Collider& collider);
    void remove(Collider& collider);
    void add(Rigidbody& body);
    void remove(Rigidbody& body);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace platform
