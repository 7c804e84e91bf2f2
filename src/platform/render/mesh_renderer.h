#pragma once

#include "platform/core/color.h"
#include "platform/scene/component.h"

namespace platform {

template <class T>
class TypeBuilder;

enum class MeshShape { Box, Sphere, Capsule, Cylinder, Cone, Plane };

// A surface pattern the renderer makes at load: grass for the ground, stone for walls, trodden
// earth for paths. Its colour tints the shape's colour; none leaves the colour flat.
enum class MeshTexture { None, Grass, Stone, Earth };

// A built-in shape of unit size, scaled by its transform, drawn in one colour: the game needs no
// art files to be played.
class MeshRenderer final : public Component {
public:
    MeshShape shape = MeshShape::Box;
    Color color = Color::white();
    MeshTexture texture = MeshTexture::None;
    bool enabled = true;
    bool castShadows = true;

    static void describe(TypeBuilder<MeshRenderer>& t);
};

}  // namespace platform
