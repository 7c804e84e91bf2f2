#pragma once

#include <limits>
#include <memory>
#include <optional>

#include "platform/core/vector3.h"

namespace platform {

class Log;
class Time;
class NavMeshAgent;
class NavMeshObstacle;
class NavMeshSurface;

// The navigation mesh of the loaded scene and the crowd of agents on it. The mesh is made in tiles
// from the NavMeshSurface colliders with the NavMeshObstacle footprints carved out. Agents move on
// the scaled clock, keep apart from each other and avoid each other.
class NavigationSystem {
public:
    // Agents move on the scaled clock.
    NavigationSystem(Time& clock, Log& log);
    ~NavigationSystem();
    NavigationSystem(const NavigationSystem&) = delete;
    NavigationSystem& operator=(const NavigationSystem&) = delete;

    // Frame step 9: agents join or leave, take their requests, move and write their transforms.
    void update();

    // Builds the mesh now from the surfaces and obstacles of the scene (also done after every scene
    // load), logging the time taken. Agents rejoin at the next step. False if nothing is walkable.
    bool build();
    bool hasMesh() const;
    int polygonCount() const;
    // Seconds the last full build took.
    double lastBuildSeconds() const;

    // The point of the mesh nearest `point` within `maxDistance` metres; none without a mesh.
    std::optional<Vector3> nearestPoint(Vector3 point,
                                        float maxDistance = std::numeric_limits<float>::infinity()) const;
    // Metres along the shortest path between two points (taken onto the mesh first); none if no path
    // joins them.
    std::optional<float> pathLength(Vector3 from, Vector3 to) const;

    // Called by the components as their objects become active and inactive.
    void add(NavMeshAgent& agent);
    void remove(NavMeshAgent& agent);
    void add(NavMeshSurface& surface);
    void remove(NavMeshSurface& surface);
    void add(NavMeshObstacle& obstacle);
    void remove(NavMeshObstacle& obstacle);
    // Used by NavMeshAgent::warp.
    void warp(NavMeshAgent& agent, Vector3 position);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace platform
