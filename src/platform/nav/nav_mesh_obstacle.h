#pragma once

#include "platform/scene/component.h"

namespace platform {

template <class T>
class TypeBuilder;

// Carves the footprint of its object's colliders (and its children's), widened by the agent radius,
// out of the navigation mesh, from just below their base to their top. An obstacle that joins or
// leaves after the build (a castle part destroyed) updates the tiles under it at the next
// navigation step; one that moves keeps the carving of where it joined.
class NavMeshObstacle final : public Component {
public:
    void onEnable() override;
    void onDisable() override;

    static void describe(TypeBuilder<NavMeshObstacle>& t);
};

}  // namespace platform
