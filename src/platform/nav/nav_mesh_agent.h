#pragma once

#include <optional>

#include "platform/core/quaternion.h"
#include "platform/core/vector3.h"
#include "platform/scene/component.h"

namespace platform {

template <class T>
class TypeBuilder;

// A path follower in the navigation crowd that drives its object's position and turns it toward
// its motion. It joins the crowd at the next navigation step after its object becomes active, at
// the point of the mesh nearest its transform. Settings are public fields read at every step.
// Switch it off with `enabled = false`: it leaves the crowd at the next step and the transform is
// the game's again; on again, it rejoins where the transform is then. Moving the transform by hand
// while the agent is on places the agent there (as warp does).
class NavMeshAgent final : public Component {
public:
    float speed = 3.5f;          // metres per second, at most
    float acceleration = 8;      // metres per second²
    float angularSpeed = 120;    // degrees per second of turning toward the motion
    float radius = 0.5f;         // metres; agents keep this far apart
    float height = 2;            // metres
    float stoppingDistance = 0;  // the agent comes to rest once its remaining path is at most this
    // Holds the agent where it is (it slows down at `acceleration`); the destination is kept.
    bool isStopped = false;
    bool enabled = true;

    // Sets the point to walk to; a point off the mesh is taken to the nearest point on it (and up
    // to 0.2 m inside its edge). Repeating a point within 0.1 m of the last keeps the current path.
    // Kept while the agent is off or not yet in the crowd.
    void setDestination(Vector3 target);
    // The destination as taken onto the mesh (as given until the agent is in the crowd).
    std::optional<Vector3> destination() const { return target; }
    // Forgets the destination; the agent slows to a halt.
    void resetPath();
    // Metres along the path still to walk; 0 without a destination.
    float remainingDistance() const { return remaining; }
    // Metres per second, world axes.
    Vector3 velocity() const { return currentVelocity; }
    // In the crowd and moving on the mesh.
    bool isOnNavMesh() const { return crowdIndex >= 0; }
    // Puts the agent at the mesh point nearest `position` at once, keeping its destination.
    void warp(Vector3 position);

    void onEnable() override;
    void onDisable() override;

    static void describe(TypeBuilder<NavMeshAgent>& t);

private:
    friend class NavigationSystem;
    int crowdIndex = -1;
    std::optional<Vector3> asked;   // as given
    std::optional<Vector3> target;  // as taken onto the mesh
    // The polygon `target` lies in; 0 once the mesh under it is built anew. It and the four flags
    // fill one eight-byte word: every step reads each agent whole.
    unsigned int targetPoly = 0;
    bool targetChanged = false;  // a new destination the crowd has not been asked for
    bool requested = false;      // the crowd is walking it toward `target`
    bool resting = false;        // within stoppingDistance of `target`
    bool nudged = false;         // the transform was a little off placedPosition as the step began
    float remaining = 0;
    Vector3 currentVelocity;
    Vector3 placedPosition;     // the transform as the navigation step last left it
    Vector3 crowdPosition;      // the crowd's position that the transform was last given
    Quaternion placedRotation;  // the turn as the navigation step last left it
    Vector3 facing;             // the heading it then faced; zero while still turning
};

}  // namespace platform
