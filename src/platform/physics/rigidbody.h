#pragma once

#include "platform/core/vector3.h"
#include "platform/scene/component.h"

namespace platform {

template <class T>
class TypeBuilder;

enum class ForceMode {
    Force,           // newtons, acting over one physics step: velocity changes by force × step ÷ mass
    Impulse,         // newton seconds: velocity changes by impulse ÷ mass
    Acceleration,    // metres per second², over one step, whatever the mass
    VelocityChange,  // metres per second, whatever the mass
};

// A body moved by the physics world, shaped by the colliders on its object (a small shape that
// touches nothing when there are none). A dynamic body writes its transform after every step; a
// kinematic one follows its transform and pushes dynamic bodies aside. Moving the transform of a
// dynamic body by hand places it there, keeping its velocity. Fields are read at each step.
class Rigidbody final : public Component {
public:
    float mass = 1;  // kilograms; values below 1e-4 are taken as 1e-4
    float drag = 0;  // per second: each step the velocity loses drag × step of itself
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;

    // Metres per second, world axes: as of the last physics step, or as last set.
    Vector3 velocity() const { return linear; }
    // Ignored while kinematic.
    void setVelocity(Vector3 v);
    // Radians per second about world axes.
    Vector3 angularVelocity() const { return angular; }
    void setAngularVelocity(Vector3 w);
    // Applied in the next physics step; ignored while kinematic.
    void addForce(Vector3 force, ForceMode mode = ForceMode::Force);

    void onEnable() override;
    void onDisable() override;

    static void describe(TypeBuilder<Rigidbody>& t);

private:
    friend class PhysicsWorld;
    Vector3 linear;
    Vector3 angular;
    Vector3 forceSum;           // newtons, for one step
    Vector3 impulseSum;         // newton seconds
    Vector3 accelerationSum;    // metres per second², for one step
    Vector3 velocityChangeSum;  // metres per second
    bool velocitySet = false;
};

}  // namespace platform
