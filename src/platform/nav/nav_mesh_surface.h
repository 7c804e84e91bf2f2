#pragma once

#include "platform/scene/component.h"

namespace platform {

template <class T>
class TypeBuilder;

// Marks the colliders of its object and of the object's children as ground the navigation mesh is
// made from; their faces no steeper than `maxSlope` are walkable. The agent settings of the first
// surface in the scene shape the whole mesh. The mesh is rebuilt after a scene load, and at the
// next navigation step when a surface joins or leaves.
class NavMeshSurface final : public Component {
public:
    float agentRadius = 0.5f;  // metres kept clear of walls and obstacles
    float agentHeight = 2;     // metres of headroom needed
    float maxSlope = 45;       // degrees
    float stepHeight = 0.4f;   // metres an agent climbs without a slope
    // Metres per cell of the voxel grid the mesh is made from; 0 picks agentRadius / 2.
    float cellSize = 0;

    void onEnable() override;
    void onDisable() override;

    static void describe(TypeBuilder<NavMeshSurface>& t);
};

}  // namespace platform
