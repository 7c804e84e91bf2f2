/*
 * Turns a collider's shape into world-space triangles appended to the geometry's arrays, so
 * several colliders can share one ColliderGeometry. add picks the shape and prepares its scale,
 * the add functions lay out local points, and Builder transforms them and fixes the winding.
 * Spheres and capsules share one routine and differ only in the scale and half length passed in.
 */
#include "platform/nav/collider_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/physics/collider.h"
#include "platform/scene/transform.h"

namespace platform {
namespace {

constexpr int rings = 8;  // latitude bands of spheres and capsule caps; even, so there is an equator
constexpr int segments = 12;

struct Builder {
    ColliderGeometry& out;
    const Transform& t;
    Vector3 scale;
    int first = 0;

    // Returns the index within the whole vertex array, not within this collider, so triangles stay
    // correct when earlier colliders are already present.
    int point(Vector3 local) {
        Vector3 w = t.position() + t.rotation() * Vector3::scale(local, scale);
        out.vertices.insert(out.vertices.end(), {w.x, w.y, w.z});
        return out.vertexCount() - 1;
    }
    // Winds the triangle so that its normal points away from `inside` (or along `facing`).
    void triangle(int a, int b, int c, Vector3 inside) {
        Vector3 va = out.vertex(a), vb = out.vertex(b), vc = out.vertex(c);
        Vector3 n = Vector3::cross(vb - va, vc - va);
        // Drops triangles collapsed to a line or point, which have no usable normal. Rounded
        // shapes produce them at the poles, where a whole ring meets in one point, and between the
        // two equator rings of a sphere.
        if (n.sqrMagnitude() < 1e-14f) return;
        // Because the winding is corrected here, callers may list corners in either direction, and
        // mirroring by a negative scale needs no special case.
        if (Vector3::dot(n, (va + vb + vc) / 3 - inside) < 0) std::swap(b, c);
        out.triangles.insert(out.triangles.end(), {a, b, c});
    }
    Vector3 worldOf(Vector3 local) const {
        return t.position() + t.rotation() * Vector3::scale(local, scale);
    }
};

void addBox(Builder& b, Vector3 center, Vector3 size) {
    int v[8];
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of the index choose the x, y and z side: corner 5 (binary 101) is +x,
        // -y, +z.
        Vector3 corner{(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f};
        v[i] = b.point(center + Vector3::scale(corner, size));
    }
    // Corners run around the rim of each face, so the cut from the first to the third entry below
    // is a diagonal.
    static constexpr int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                        {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    Vector3 inside = b.worldOf(center);
    for (const auto& f : faces) {
        b.triangle(v[f[0]], v[f[1]], v[f[2]], inside);
        b.triangle(v[f[0]], v[f[2]], v[f[3]], inside);
    }
}

// A sphere of `radius` whose upper and lower halves are pushed `half` apart along `axis`: a capsule,
// or a sphere when `half` is 0.
void addRounded(Builder& b, Vector3 center, float radius, float half, int axis) {
    auto along = [axis](float up, float u, float v) {
        if (axis == 0) return Vector3{up, u, v};
        if (axis == 2) return Vector3{u, v, up};
        return Vector3{u, up, v};
    };
    std::vector<std::vector<int>> grid;
    // One ring more than the latitudes need: with 8 bands, r = 4 and r = 5 both give k = 4,
    // latitude 0, shifted by -half and +half. The band between them is the capsule's straight
    // side.
    for (int r = 0; r <= rings + 1; ++r) {
        // Rings 0..rings/2 are the lower cap, the rest the upper; the equator appears in both.
        int k = r <= rings / 2 ? r : r - 1;
        float lat = std::numbers::pi_v<float> * (float(k) / float(rings) - 0.5f);
        float shift = r <= rings / 2 ? -half : half;
        std::vector<int> ring;
        for (int s = 0; s < segments; ++s) {
            float lon = 2 * std::numbers::pi_v<float> * float(s) / float(segments);
            float c = std::cos(lat) * radius;
            ring.push_back(b.point(
                center + along(std::sin(lat) * radius + shift, c * std::cos(lon), c * std::sin(lon))));
        }
        grid.push_back(std::move(ring));
    }
    Vector3 inside = b.worldOf(center);
    for (std::size_t r = 0; r + 1 < grid.size(); ++r)
        for (int s = 0; s < segments; ++s) {
            // Wraps the last segment back to the first, closing the ring.
            int n = (s + 1) % segments;
            b.triangle(grid[r][s], grid[r][n], grid[r + 1][n], inside);
            b.triangle(grid[r][s], grid[r + 1][n], grid[r + 1][s], inside);
        }
}

float axisOf(Vector3 v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

}  // namespace

void ColliderGeometry::add(const Collider& collider) {
    const Transform& t = collider.transform();
    ColliderShape s = collider.shape();
    Builder b{*this, t, t.lossyScale()};
    switch (s.kind) {
        case ColliderShape::Kind::Box:
            addBox(b, s.center, s.size);
            break;
        case ColliderShape::Kind::Sphere: {
            // Scale the sphere evenly by the largest axis, as the physics world does.
            Vector3 a{std::abs(b.scale.x), std::abs(b.scale.y), std::abs(b.scale.z)};
            float m = std::max({a.x, a.y, a.z});
            // Taken with the collider's own signed scale, before b.scale is replaced. Dividing by
            // m cancels the even scale that point applies, so scale (1, 2, 3) turns radius 0.5
            // into 1.5 but leaves a center of x = 1 at offset 1.
            Vector3 c = Vector3::scale(s.center, b.scale);
            b.scale = {m, m, m};
            addRounded(b, c / m, s.radius, 0, 1);
            break;
        }
        case ColliderShape::Kind::Capsule: {
            Vector3 a{std::abs(b.scale.x), std::abs(b.scale.y), std::abs(b.scale.z)};
            // The radius follows the larger of the two scales across the axis.
            float across = 0;
            for (int i = 0; i < 3; ++i)
                if (i != s.axis) across = std::max(across, axisOf(a, i));
            float radius = s.radius * across;
            // The height includes both caps. For height 2, radius 0.5, axis y and scale (1, 2, 3),
            // the radius is 1.5 and half is 4 * 0.5 - 1.5 = 0.5. A capsule too short for its caps
            // becomes a sphere.
            float half = std::max(0.0f, s.height * axisOf(a, s.axis) * 0.5f - radius);
            Vector3 c = Vector3::scale(s.center, b.scale);
            // Radius, half and center are already scaled, so point must not scale them again.
            b.scale = Vector3::one();
            addRounded(b, c, radius, half, s.axis);
            break;
        }
        case ColliderShape::Kind::Plane: {
            int v[4];
            for (int i = 0; i < 4; ++i)
                v[i] = b.point(s.center + Vector3{(i & 1) ? 0.5f : -0.5f, 0, (i & 2) ? 0.5f : -0.5f});
            // One-sided: the face looks along the object's up.
            Vector3 below = b.worldOf(s.center) - t.rotation() * Vector3::up();
            b.triangle(v[0], v[1], v[3], below);
            b.triangle(v[0], v[3], v[2], below);
            break;
        }
    }
}

}  // namespace platform
