#pragma once

#include "platform/core/rect.h"
#include "platform/core/vector2.h"
#include "platform/core/vector3.h"

namespace battle {

// The ground seen from straight above, fitted whole and unstretched into a map of some shape: world
// x runs across and world z up the map, so the player's end of the lane (low z) is at the bottom, as
// the main camera sees it. Map places are fractions of the map from its bottom left.
class MinimapProjection {
public:
    MinimapProjection() = default;
    // `ground`: x and z of its lowest corner, then its extent along x and z, in world units.
    // `mapSize`: the map's width and height in any unit; only their ratio counts.
    MinimapProjection(platform::Rect ground, platform::Vector2 mapSize);

    bool valid() const { return scale.x > 0 && scale.y > 0; }
    platform::Vector2 toMap(platform::Vector3 world) const;
    // On the ground plane (y 0), held inside the ground.
    platform::Vector3 toWorld(platform::Vector2 map) const;
    // The part of the map that the ground covers.
    platform::Rect groundOnMap() const;

private:
    platform::Rect ground;
    platform::Vector2 offset;  // map place of the ground's lowest corner
    platform::Vector2 scale;   // map fractions per world unit, across and up
};

}  // namespace battle
