/*
 * Draws the scene's shapes with instancing, both into shadow maps and as the lit picture. The
 * constructor builds one batch of geometry per shape and detail level; collect then sorts the
 * frame's renderers into the batches, and drawDepth and drawLit draw from those lists. So collect
 * has to run first in a frame, after which drawDepth can run once per shadow map. Both passes
 * refill the same instance buffers just before each draw, and both share one vertex shader, so a
 * shape has the same outline in its shadow as on screen.
 */
#include "platform/render/window/mesh_pass.h"

#include <algorithm>
#include <cstddef>
#include <map>

#include "platform/render/window/shape_geometry.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"

namespace platform {

namespace {
// Scales, rotates and then moves each corner, turning by the quaternion directly instead of
// building a matrix. Normals are divided by the scale so that they stay perpendicular to stretched
// faces: with scale (2, 1, 1) the slanted normal (1, 1, 0) becomes (0.5, 1, 0). Scales closer to
// zero than 1e-4 are replaced in that division only, so a flattened shape does not divide by zero.
// The length is left as it comes, because the lit fragment shader normalises it.
const char* instanceVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 iPosition;
layout(location = 3) in vec4 iRotation;
layout(location = 4) in vec3 iScale;
layout(location = 5) in vec4 iColor;
layout(location = 6) in float iTexture;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
flat out float vTexture;
vec3 rotate(vec4 q, vec3 v) {
    vec3 t = 2.0 * cross(q.xyz, v);
    return v + q.w * t + cross(q.xyz, t);
}
void main() {
    vec3 world = iPosition + rotate(iRotation, aPosition * iScale);
    vec3 s = iScale;
    s = mix(s, vec3(1e-4), lessThan(abs(s), vec3(1e-4)));
    vWorld = world;
    vNormal = rotate(iRotation, aNormal / s);
    vColor = iColor;
    vTexture = iTexture;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Shadow lookup takes the first cascade whose far distance reaches the fragment: with far
// distances 10, 30 and 80, a depth of 20 uses the second. Fragments past the shadow distance or
// outside the cascade's box count as lit. Four comparisons half a texel around the point are
// averaged to soften the edge, and the last tenth of the distance fades to lit, so at 95 of 100 a
// shadow has half its strength. Back faces have their normal turned round, so both sides of a
// surface are lit.
const char* litFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
flat in float vTexture;
uniform sampler2DArray uSurfaces;
uniform float uSurfaceScale[3];
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform vec3 uEyeForward;
uniform sampler2DShadow uShadowMap;
uniform int uCascades;
uniform mat4 uShadowMatrix[4];
uniform vec4 uAtlasRect[4];
uniform float uCascadeFar[4];
uniform float uShadowDistance;
uniform float uTexel;
out vec4 fragColor;
float lightReaching(vec3 world, vec3 n) {
    if (uCascades == 0) return 1.0;
    float d = dot(world - uEye, uEyeForward);
    if (d > uShadowDistance) return 1.0;
    int i = 0;
    while (i < uCascades - 1 && d > uCascadeFar[i]) ++i;
    // Pushed off the surface by about a texel of its cascade, so surfaces do not shadow themselves.
    vec3 p = world + n * (0.03 + 0.012 * uCascadeFar[i] / 10.0);
    vec4 c = uShadowMatrix[i] * vec4(p, 1.0);
    vec3 s = c.xyz * 0.5 + 0.5;
    if (s.x < 0.0 || s.x > 1.0 || s.y < 0.0 || s.y > 1.0 || s.z > 1.0) return 1.0;
    vec2 uv = uAtlasRect[i].xy + s.xy * uAtlasRect[i].zw;
    float ref = s.z - 0.0015;
    float sum = 0.0;
    sum += texture(uShadowMap, vec3(uv + vec2(-0.5, -0.5) * uTexel, ref));
    sum += texture(uShadowMap, vec3(uv + vec2(0.5, -0.5) * uTexel, ref));
    sum += texture(uShadowMap, vec3(uv + vec2(-0.5, 0.5) * uTexel, ref));
    sum += texture(uShadowMap, vec3(uv + vec2(0.5, 0.5) * uTexel, ref));
    float fade = clamp((uShadowDistance - d) / (0.1 * uShadowDistance), 0.0, 1.0);
    return mix(1.0, sum * 0.25, fade);
}
// The pattern laid along the face's main axis in world units, doubled around mid-grey; plain white
// for an untextured shape. Sampled on every fragment, outside any branch, so the mip level and the
// anisotropy come from the true screen-space derivatives.
vec3 surface(vec3 world, vec3 n) {
    vec3 a = abs(n);
    vec2 uv = a.y >= a.x && a.y >= a.z ? world.xz : (a.x >= a.z ? world.zy : world.xy);
    int layer = clamp(int(vTexture + 0.5) - 1, 0, 2);
    vec3 t = texture(uSurfaces, vec3(uv * uSurfaceScale[layer], float(layer))).rgb * 2.0;
    return mix(vec3(1.0), t, step(0.5, vTexture));
}
void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 albedo = vColor.rgb * surface(vWorld, n);
    float facing = max(dot(n, uToLight), 0.0);
    float light = facing > 0.0 ? lightReaching(vWorld, n) : 1.0;
    // A little light from the sky side keeps faces turned away from the sun readable.
    float sky = 0.15 * (0.5 + 0.5 * n.y);
    vec3 c = albedo * (uAmbient + sky + uLightColor * facing * light);
    fragColor = vec4(c, vColor.a);
}
)";

// Nothing is written but the depth that the rasteriser produces by itself.
const char* depthFragment = R"(#version 330 core
void main() {}
)";

void setInstance(float (&out)[3], Vector3 v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
}  // namespace

MeshPass::MeshPass()
    : lit("mesh", instanceVertex, litFragment), depth("shadow depth", instanceVertex, depthFragment) {
    for (int k = 0; k < int(batches.size()); ++k) {
        Batch& b = batches[std::size_t(k)];
        // The first six batches hold the shapes in full detail and the next six the same shapes in
        // low detail, so batch 8 is shape 2 in low detail. collect relies on this order.
        int s = k % shapeCount;
        ShapeDetail detail = k < shapeCount ? ShapeDetail::Full : ShapeDetail::Low;
        // Shared corners are shaded once: the software rasterisers the tests run on shade vertices
        // on the calling thread, where a few hundred units would otherwise cost most of a frame.
        std::vector<ShapeVertex> unique;
        // Sixteen-bit indices limit a shape to 65536 distinct corners.
        std::vector<GLushort> indices;
        // Corners merge when both position and normal match. Those on a hard edge share a position
        // but not a normal, so they stay apart and the edge stays sharp.
        std::map<std::array<float, 6>, GLushort> seen;
        for (const ShapeVertex& v : ShapeGeometry::triangles(MeshShape(s), detail)) {
            std::array<float, 6> key{v.position.x, v.position.y, v.position.z,
                                     v.normal.x,   v.normal.y,   v.normal.z};
            auto [it, added] = seen.emplace(key, GLushort(unique.size()));
            if (added) unique.push_back(v);
            indices.push_back(it->second);
        }
        // This is the number of indices to draw, not of the distinct vertices stored.
        b.vertexCount = GLsizei(indices.size());
        glGenVertexArrays(1, &b.vao);
        glGenBuffers(1, &b.vertices);
        glGenBuffers(1, &b.indices);
        glGenBuffers(1, &b.instances);
        glBindVertexArray(b.vao);
        // The vertex array records this binding, which is why the draw calls need not bind the
        // index buffer again.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLushort)), indices.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, b.vertices);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(unique.size() * sizeof(ShapeVertex)), unique.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ShapeVertex),
                              reinterpret_cast<void*>(offsetof(ShapeVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(ShapeVertex),
                              reinterpret_cast<void*>(offsetof(ShapeVertex, normal)));
        // The attribute pointers set below remember whichever array buffer is bound at that
        // moment, so the switch from vertices to instances must come before them.
        glBindBuffer(GL_ARRAY_BUFFER, b.instances);
        struct Attr {
            GLuint index;
            GLint size;
            std::size_t offset;
        };
        for (Attr a : {Attr{2, 3, offsetof(Instance, position)}, Attr{3, 4, offsetof(Instance, rotation)},
                       Attr{4, 3, offsetof(Instance, scale)}, Attr{5, 4, offsetof(Instance, color)},
                       Attr{6, 1, offsetof(Instance, texture)}}) {
            glEnableVertexAttribArray(a.index);
            glVertexAttribPointer(a.index, a.size, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<void*>(a.offset));
            // A divisor of 1 moves these attributes on once per instance instead of once per
            // vertex.
            glVertexAttribDivisor(a.index, 1);
        }
    }
    glBindVertexArray(0);
}

MeshPass::~MeshPass() {
    for (Batch& b : batches) {
        glDeleteBuffers(1, &b.vertices);
        glDeleteBuffers(1, &b.indices);
        glDeleteBuffers(1, &b.instances);
        glDeleteVertexArrays(1, &b.vao);
    }
}

// Rebuilds the lists from scratch, so nothing carries over from the frame before. The eye and the
// pixel scale serve only to choose the detail level.
std::size_t MeshPass::collect(const Scene& scene, Vector3 eye, float pixelsPerUnitAtOneMetre) {
    // Opaque shapes without a shadow wait here, so that they can be appended behind the casters.
    std::array<std::vector<Instance>, batchCount> nonCasters;
    for (Batch& b : batches) {
        b.opaque.clear();
        b.blended.clear();
    }
    std::size_t count = 0;
    for (const MeshRenderer* r : scene.findObjectsOfType<MeshRenderer>()) {
        if (!r->enabled || r->color.a <= 0) continue;
        const Transform& t = r->gameObject().transform();
        Instance inst;
        setInstance(inst.position, t.position());
        Quaternion q = t.rotation();
        inst.rotation[0] = q.x;
        inst.rotation[1] = q.y;
        inst.rotation[2] = q.z;
        inst.rotation[3] = q.w;
        setInstance(inst.scale, t.lossyScale());
        inst.color[0] = r->color.r;
        inst.color[1] = r->color.g;
        inst.color[2] = r->color.b;
        inst.color[3] = std::min(r->color.a, 1.0f);
        // The shader adds 0.5 before truncating, which recovers the whole number from the float.
        inst.texture = float(int(r->texture));
        std::size_t s = std::size_t(r->shape);
        // A shape number outside the known ones would index past the batches, so it is skipped and
        // not counted.
        if (s >= std::size_t(shapeCount)) continue;
        Vector3 sc = t.lossyScale();
        float extent = std::max({std::abs(sc.x), std::abs(sc.y), std::abs(sc.z)});
        // The lower limit avoids a division by zero for an object at the eye.
        float distance = std::max(Vector3::distance(t.position(), eye), 0.01f);
        // The estimated size on screen picks the detail. An extent of 2 at distance 100 with 1000
        // pixels per unit covers 20 pixels, below the limit of 24, so shape 1 moves to batch 7.
        if (extent / distance * pixelsPerUnitAtOneMetre < lowDetailPixels) s += std::size_t(shapeCount);
        // An alpha from 0.999 up counts as opaque, so a tiny rounding error does not cost a shape
        // its shadow.
        if (r->color.a < 0.999f)
            batches[s].blended.push_back(inst);
        else if (r->castShadows)
            batches[s].opaque.push_back(inst);
        else
            nonCasters[s].push_back(inst);
        ++count;
    }
    for (std::size_t s = 0; s < batches.size(); ++s) {
        Batch& b = batches[s];
        // The count must be taken before the others are appended: with 5 casters and 2
        // non-casters, casters is 5 while opaque holds 7.
        b.casters = b.opaque.size();
        b.opaque.insert(b.opaque.end(), nonCasters[s].begin(), nonCasters[s].end());
    }
    return count;
}

// Replaces the buffer's whole store but keeps its name, so the vertex array's pointers remain
// valid and draws already issued keep the data they were given.
void MeshPass::upload(Batch& b, const std::vector<Instance>& list) {
    glBindBuffer(GL_ARRAY_BUFFER, b.instances);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.size() * sizeof(Instance)), list.data(), GL_STREAM_DRAW);
}

// Sets neither framebuffer, viewport nor depth state; the caller prepares those for the map being
// drawn. The culling below assumes a light matrix without perspective.
void MeshPass::drawDepth(const Matrix4& lightViewProjection) {
    depth.use();
    glUniformMatrix4fv(depth.uniform("uViewProjection"), 1, GL_FALSE, lightViewProjection.data());
    // Clip units per world unit along each axis of the light's box, to grow bounds by.
    float scale[3];
    // The length of a row's first three entries is that scale; a box 40 units wide gives 2 / 40 =
    // 0.05.
    for (int row = 0; row < 3; ++row)
        scale[row] = Vector3{lightViewProjection.at(row, 0), lightViewProjection.at(row, 1),
                             lightViewProjection.at(row, 2)}
                         .magnitude();
    for (Batch& b : batches) {
        // Only casters inside the cascade's box are drawn: most of a battle lies outside the near ones.
        inView.clear();
        for (std::size_t i = 0; i < b.casters; ++i) {
            const Instance& inst = b.opaque[i];
            // A sphere around the centre stands in for the turned shape, so rotation can be
            // ignored. A largest scale of 2 gives a radius of 1.74, and at 0.05 clip units per
            // unit the centre may lie up to 1.087 from the middle of the box.
            float r =
                0.87f * std::max({std::abs(inst.scale[0]), std::abs(inst.scale[1]), std::abs(inst.scale[2])});
            Vector3 c =
                lightViewProjection.transformPoint({inst.position[0], inst.position[1], inst.position[2]});
            if (std::abs(c.x) <= 1 + r * scale[0] && std::abs(c.y) <= 1 + r * scale[1] &&
                std::abs(c.z) <= 1 + r * scale[2])
                inView.push_back(inst);
        }
        if (inView.empty()) continue;
        upload(b, inView);
        glBindVertexArray(b.vao);
        glDrawElementsInstanced(GL_TRIANGLES, b.vertexCount, GL_UNSIGNED_SHORT, nullptr,
                                GLsizei(inView.size()));
    }
    glBindVertexArray(0);
}

// Draws the opaque shapes first, with whatever depth test the caller has set, then the blended
// ones over them.
void MeshPass::drawLit(const Matrix4& viewProjection, const Lighting& l, const ShadowInputs& shadows,
                       const ProceduralTextures& surfaces) {
    lit.use();
    glUniformMatrix4fv(lit.uniform("uViewProjection"), 1, GL_FALSE, viewProjection.data());
    // The shader uses the dot product with this direction as a cosine, so its length must be 1.
    Vector3 toLight = l.toLight.normalized();
    glUniform3f(lit.uniform("uToLight"), toLight.x, toLight.y, toLight.z);
    glUniform3f(lit.uniform("uLightColor"), l.lightColor.r, l.lightColor.g, l.lightColor.b);
    glUniform3f(lit.uniform("uAmbient"), l.ambient.r, l.ambient.g, l.ambient.b);
    glUniform3f(lit.uniform("uEye"), l.eye.x, l.eye.y, l.eye.z);
    glUniform3f(lit.uniform("uEyeForward"), l.eyeForward.x, l.eyeForward.y, l.eyeForward.z);
    // Without a texture the cascade count is forced to 0, and the shader returns before it reads
    // the map.
    glUniform1i(lit.uniform("uCascades"), shadows.texture ? shadows.cascadeCount : 0);
    glUniform1f(lit.uniform("uShadowDistance"), shadows.distance);
    glUniform1f(lit.uniform("uTexel"), shadows.texel);
    // The matrices lie one after another as plain floats, so a pointer to the first reaches all
    // four. Unused slots are sent too, but the shader stops at the cascade count.
    glUniformMatrix4fv(lit.uniform("uShadowMatrix"), 4, GL_FALSE, shadows.matrices[0].data());
    glUniform4fv(lit.uniform("uAtlasRect"), 4, shadows.atlasRects[0].data());
    glUniform1fv(lit.uniform("uCascadeFar"), 4, shadows.farDistances.data());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadows.texture);
    glUniform1i(lit.uniform("uShadowMap"), 0);
    // The shadow map and the surface array use different sampler types, which GL does not allow to
    // share a texture unit in one draw.
    surfaces.bind(GL_TEXTURE1);
    glUniform1i(lit.uniform("uSurfaces"), 1);
    // World metres per repeat of grass, stone and earth.
    const float scales[ProceduralTextures::layers] = {1.0f / 6, 1.0f / 3, 1.0f / 5};
    glUniform1fv(lit.uniform("uSurfaceScale"), ProceduralTextures::layers, scales);
    // Binding the surfaces left unit 1 active; later texture binds expect to start from unit 0.
    glActiveTexture(GL_TEXTURE0);

    for (Batch& b : batches) {
        if (b.opaque.empty()) continue;
        // The instance buffer may still hold just the casters of the last shadow map, so the full
        // list is sent again.
        upload(b, b.opaque);
        glBindVertexArray(b.vao);
        glDrawElementsInstanced(GL_TRIANGLES, b.vertexCount, GL_UNSIGNED_SHORT, nullptr,
                                GLsizei(b.opaque.size()));
    }
    bool anyBlended =
        std::any_of(batches.begin(), batches.end(), [](const Batch& b) { return !b.blended.empty(); });
    if (anyBlended) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Blended shapes are still tested against the opaque depth but do not write their own, so
        // one cannot hide another behind it.
        glDepthMask(GL_FALSE);
        for (Batch& b : batches) {
            if (b.blended.empty()) continue;
            upload(b, b.blended);
            glBindVertexArray(b.vao);
            glDrawElementsInstanced(GL_TRIANGLES, b.vertexCount, GL_UNSIGNED_SHORT, nullptr,
                                    GLsizei(b.blended.size()));
        }
        // The mask also governs clearing the depth buffer, so leaving it off would upset the next
        // clear.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
}

}  // namespace platform
