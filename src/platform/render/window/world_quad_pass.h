#pragma once

#include <epoxy/gl.h>

#include <vector>

#include "platform/core/color.h"
#include "platform/core/vector3.h"
#include "platform/render/window/gl_program.h"
#include "platform/render/window/matrix4.h"

namespace platform {

class ParticleWorld;
class UserInterface;

// Blended quads in the 3D scene, tested against its depth but not writing it: particles as round
// camera-facing sprites, then the graphics of world-space canvases (unit health bars), in order.
class WorldQuadPass {
public:
    WorldQuadPass();
    ~WorldQuadPass();
    WorldQuadPass(const WorldQuadPass&) = delete;
    WorldQuadPass& operator=(const WorldQuadPass&) = delete;

    // Returns the number of quads drawn.
    std::size_t draw(const ParticleWorld& particles, UserInterface& ui, const Matrix4& viewProjection,
                     Vector3 cameraRight, Vector3 cameraUp);

private:
    struct Vertex {
        float position[3];
        float uv[2];  // across a particle, -1..1; a flat quad has none (uv.x below -1)
        float color[4];
    };
    void quad(const Vector3 (&corners)[4], Color color, bool round);
    void collectParticles(const ParticleWorld& particles, Vector3 right, Vector3 up);
    void collectCanvases(UserInterface& ui);

    std::vector<Vertex> vertices;
    GLuint vao = 0, buffer = 0;
    GlProgram program;
};

}  // namespace platform
