/*
 * Converts between ground points and fractions of a map by one offset and one scale per axis,
 * which the constructor works out once and the other methods share.
 */
#include "battle/minimap_projection.h"

#include <algorithm>

using namespace platform;

namespace battle {

MinimapProjection::MinimapProjection(Rect ground, Vector2 mapSize) : ground(ground) {
    // Written as a negated test so that a NaN size is refused too.
    if (!(ground.width > 0 && ground.height > 0 && mapSize.x > 0 && mapSize.y > 0)) return;
    // Map units per world unit, the same both ways, so that nothing is stretched.
    float fit = std::min(mapSize.x / ground.width, mapSize.y / ground.height);
    scale = {fit / mapSize.x, fit / mapSize.y};
    // Centres the ground: 100 by 50 on a 200 by 200 map gives fit 2, scale 0.01 both ways and
    // offset (0, 0.25).
    offset = {(1 - ground.width * scale.x) / 2, (1 - ground.height * scale.y) / 2};
}

Vector2 MinimapProjection::toMap(Vector3 world) const {
    return {offset.x + (world.x - ground.x) * scale.x, offset.y + (world.z - ground.y) * scale.y};
}

Vector3 MinimapProjection::toWorld(Vector2 map) const {
    if (!valid()) return {};
    float x = ground.x + (map.x - offset.x) / scale.x;
    float z = ground.y + (map.y - offset.y) / scale.y;
    return {std::clamp(x, ground.x, ground.xMax()), 0, std::clamp(z, ground.y, ground.yMax())};
}

Rect MinimapProjection::groundOnMap() const {
    return {offset.x, offset.y, ground.width * scale.x, ground.height * scale.y};
}

}  // namespace battle
