/*
 * Gathers particles and world-space images into one list of coloured triangles and draws it with a
 * single blended call. Each draw rebuilds the list on the CPU, particles first and then canvas
 * images, and uploads it whole. Nothing is sorted by distance, so the order of collection is the
 * order of blending. Both kinds share one vertex layout and one shader, which tells them apart by
 * the texture coordinate. Construction, drawing and destruction all need a current GL context.
 */
#include "platform/render/window/world_quad_pass.h"

#include <algorithm>
#include <cstddef>

#include "platform/fx/particle_system.h"
#include "platform/fx/particle_world.h"
#include "platform/scene/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite_library.h"
#include "platform/ui/ui_space.h"
#include "platform/ui/user_interface.h"

namespace platform {

namespace {
const char* vertexSource = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// A flat quad's uv.x of -2 skips the fade. A round one keeps full alpha up to radius 0.5 and
// reaches zero at radius 1, so its corners vanish; at 0.75 the alpha is halved. Nearly transparent
// fragments are dropped before blending.
const char* fragmentSource = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float a = vColor.a;
    if (vUv.x >= -1.0) a *= 1.0 - smoothstep(0.5, 1.0, length(vUv));
    if (a <= 0.003) discard;
    fragColor = vec4(vColor.rgb, a);
}
)";

Color tint(Color a, Color b, float alpha) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a * alpha}; }
}  // namespace

// The vertex array records the layout and the buffer bound at each attribute call, so the buffer
// must be bound before the pointers are set. The attribute numbers match the shader's locations.
WorldQuadPass::WorldQuadPass() : program("world quads", vertexSource, fragmentSource) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &buffer);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
}

WorldQuadPass::~WorldQuadPass() {
    glDeleteBuffers(1, &buffer);
    glDeleteVertexArrays(1, &vao);
}

// Corners must run around the outline, since the two triangles share the diagonal from corner 0 to
// corner 2; a crossed order would fold the quad.
void WorldQuadPass::quad(const Vector3 (&c)[4], Color color, bool round) {
    static constexpr float uvs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    auto vertex = [&](int i) {
        Vertex v{{c[i].x, c[i].y, c[i].z},
                 {round ? uvs[i][0] : -2.0f, round ? uvs[i][1] : 0.0f},
                 {color.r, color.g, color.b, color.a}};
        vertices.push_back(v);
    };
    for (int i : {0, 1, 2, 0, 2, 3}) vertex(i);
}

void WorldQuadPass::collectParticles(const ParticleWorld& particles, Vector3 right, Vector3 up) {
    for (const ParticleSystem* system : particles.activeSystems()) {
        for (const Particle& p : system->particles()) {
            // Half the size to each side of the centre: with unit axes, a size of 2 reaches 1 each
            // way and spans 2.
            Vector3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
            Vector3 corners[4] = {p.position - r - u, p.position + r - u, p.position + r + u,
                                  p.position - r + u};
            quad(corners, p.color, true);
        }
    }
}

void WorldQuadPass::collectCanvases(UserInterface& ui) {
    for (const UiDrawItem& item : ui.drawList()) {
        const RectTransform* rt = item.graphic->rectTransform();
        const Canvas* canvas = rt ? rt->canvas() : nullptr;
        if (!canvas || canvas->renderMode != RenderMode::WorldSpace) continue;
        const auto* image = dynamic_cast<const Image*>(item.graphic);
        if (!image) continue;  // world-space text is drawn with the screen's interface
        UiSpace space = UiSpace::of(image->gameObject());
        Rect r = image->filledPart(space.rect);
        if (r.width <= 0 || r.height <= 0) continue;
        Color color = image->color;
        // An image whose sprite has no look keeps its own colour. Alphas multiply: a look of 0.5,
        // an image of 0.8 and an item of 0.5 give 0.2.
        if (const SpriteLook* look = ui.sprites().find(image->sprite.name))
            color = tint(look->color, color, 1);
        color.a *= item.alpha;
        if (color.a <= 0) continue;
        Vector3 corners[4] = {space.toWorld({r.x, r.y}), space.toWorld({r.xMax(), r.y}),
                              space.toWorld({r.xMax(), r.yMax()}), space.toWorld({r.x, r.yMax()})};
        quad(corners, color, false);
    }
}

std::size_t WorldQuadPass::draw(const ParticleWorld& particles, UserInterface& ui,
                                const Matrix4& viewProjection, Vector3 cameraRight, Vector3 cameraUp) {
    // Clearing keeps the vector's capacity, so later frames can refill it without allocating.
    vertices.clear();
    collectParticles(particles, cameraRight, cameraUp);
    collectCanvases(ui);
    if (vertices.empty()) return 0;
    program.use();
    glUniformMatrix4fv(program.uniform("uViewProjection"), 1, GL_FALSE, viewProjection.data());
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Depth writes are off so that a quad does not hide those drawn after it. The depth test
    // itself is left as the caller set it.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size()));
    // Restored because a later depth clear obeys this mask too.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    // Six vertices make a quad, so 12 vertices count as 2.
    return vertices.size() / 6;
}

}  // namespace platform
