/*
 * Builds the built-in shapes as plain triangle lists, three vertices per triangle with no index
 * buffer. Round shapes are profiles of radius and height that lathe() revolves around the y axis,
 * with cap() supplying quarter circles and disk() the flat ends; the box and the plane are made
 * from quads. Triangles from both routes go through addTriangle(), which settles the winding and
 * drops those without area.
 */
#include "platform/render/window/shape_geometry.h"

#include <cmath>
#include <numbers>

namespace platform {

namespace {

// A point of a profile revolved around the y axis: radius, height and the normal in the (r, y) plane.
struct ProfilePoint {
    float r, y, nr, ny;
};

// Compares the face normal with the sum of the vertex normals and swaps two corners if they
// disagree, so callers may pass corners in either order but must supply outward normals. The
// vertices are copies, so the swap doesn't reach the caller.
void addTriangle(std::vector<ShapeVertex>& out, ShapeVertex a, ShapeVertex b, ShapeVertex c) {
    Vector3 face = Vector3::cross(b.position - a.position, c.position - a.position);
    // A cap's pole radius comes from a float cosine of π/2, which is tiny rather than exactly
    // zero, hence a threshold.
    if (face.sqrMagnitude() < 1e-14f) return;  // the pole of a lathe
    Vector3 n = a.normal + b.normal + c.normal;
    if (Vector3::dot(face, n) < 0) std::swap(b, c);
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
}

ShapeVertex around(const ProfilePoint& p, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    // Angle 0 lies on +x and π/2 on +z. Normalizing here lets a profile give a normal of any
    // length, as the cone does with (1, 0.5).
    return {{p.r * c, p.y, p.r * s}, Vector3{p.nr * c, p.ny, p.nr * s}.normalized()};
}

// Revolves consecutive profile points into bands of quads.
void lathe(std::vector<ShapeVertex>& out, const std::vector<ProfilePoint>& profile, int slices) {
    for (int i = 0; i < slices; ++i) {
        float a0 = 2 * std::numbers::pi_v<float> * float(i) / slices;
        float a1 = 2 * std::numbers::pi_v<float> * float(i + 1) / slices;
        for (std::size_t k = 0; k + 1 < profile.size(); ++k) {
            ShapeVertex p00 = around(profile[k], a0), p01 = around(profile[k], a1);
            ShapeVertex p10 = around(profile[k + 1], a0), p11 = around(profile[k + 1], a1);
            // The quad is split along p00 to p11. Where one profile point sits on the axis, one of
            // the two triangles has no area and is dropped.
            addTriangle(out, p00, p10, p11);
            addTriangle(out, p00, p11, p01);
        }
    }
}

void disk(std::vector<ShapeVertex>& out, float radius, float y, float ny, int slices) {
    // A profile from the centre to the rim at one height leaves a single triangle per slice, so 16
    // slices make a fan of 16.
    lathe(out, {{0, y, 0, ny}, {radius, y, 0, ny}}, slices);
}

// A quarter circle of `radius` around height `centerY`, from the equator toward the pole `sign`.
void cap(std::vector<ProfilePoint>& profile, float radius, float centerY, float sign, int steps) {
    // Gives steps + 1 points, equator first: with 2 steps they lie at 0, 45 and 90 degrees.
    for (int i = 0; i <= steps; ++i) {
        float t = std::numbers::pi_v<float> / 2 * float(i) / float(steps);
        float nr = std::cos(t), ny = sign * std::sin(t);
        profile.push_back({radius * nr, centerY + radius * ny, nr, ny});
    }
}

void box(std::vector<ShapeVertex>& out) {
    const Vector3 axes[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};
    for (int a = 0; a < 3; ++a) {
        // Taking the next two axes in turn gives two directions across the face: for the x face, u
        // is y and v is z.
        Vector3 n = axes[a], u = axes[(a + 1) % 3], v = axes[(a + 2) % 3];
        for (float side : {1.0f, -1.0f}) {
            Vector3 c = n * (0.5f * side), normal = n * side;
            ShapeVertex q[4] = {{c - u * 0.5f - v * 0.5f, normal},
                                {c + u * 0.5f - v * 0.5f, normal},
                                {c + u * 0.5f + v * 0.5f, normal},
                                {c - u * 0.5f + v * 0.5f, normal}};
            addTriangle(out, q[0], q[1], q[2]);
            addTriangle(out, q[0], q[2], q[3]);
        }
    }
}
}  // namespace

std::vector<ShapeVertex> ShapeGeometry::triangles(MeshShape shape, ShapeDetail detail) {
    std::vector<ShapeVertex> out;
    bool full = detail == ShapeDetail::Full;
    int slices = full ? 16 : 8;
    int steps = full ? 5 : 2;
    switch (shape) {
        case MeshShape::Box:
            box(out);
            break;
        case MeshShape::Sphere: {
            std::vector<ProfilePoint> profile;
            std::vector<ProfilePoint> upper;
            cap(upper, 0.5f, 0, -1, steps + 1);
            // The lower cap runs from equator to pole, so it is reversed to make the profile climb
            // from bottom to top. The equator then appears twice, and the band between the two
            // copies has no height and vanishes.
            for (auto it = upper.rbegin(); it != upper.rend(); ++it) profile.push_back(*it);
            cap(profile, 0.5f, 0, 1, steps + 1);
            lathe(out, profile, slices);
            break;
        }
        case MeshShape::Capsule: {
            std::vector<ProfilePoint> lower, profile;
            cap(lower, 0.25f, -0.25f, -1, steps);
            for (auto it = lower.rbegin(); it != lower.rend(); ++it) profile.push_back(*it);
            // The two equators lie at y = -0.25 and 0.25, so the band joining them becomes the
            // capsule's straight side.
            cap(profile, 0.25f, 0.25f, 1, steps);
            lathe(out, profile, slices);
            break;
        }
        case MeshShape::Cylinder:
            // The side and the ends have their own vertices with their own normals, which keeps
            // the rims sharp in lighting.
            lathe(out, {{0.5f, -0.5f, 1, 0}, {0.5f, 0.5f, 1, 0}}, slices);
            disk(out, 0.5f, 0.5f, 1, slices);
            disk(out, 0.5f, -0.5f, -1, slices);
            break;
        case MeshShape::Cone: {
            // The side's normal leans up by the slope: radius 0.5 over height 1.
            float nr = 1, ny = 0.5f;
            lathe(out, {{0.5f, -0.5f, nr, ny}, {0, 0.5f, nr, ny}}, slices);
            disk(out, 0.5f, -0.5f, -1, slices);
            break;
        }
        case MeshShape::Plane: {
            // Both sides use the same corners; the opposite normal makes addTriangle() reverse the
            // winding, so each side survives back-face culling from its own direction.
            for (float side : {1.0f, -1.0f}) {
                Vector3 n{0, side, 0};
                ShapeVertex q[4] = {{{-0.5f, 0, -0.5f}, n},
                                    {{0.5f, 0, -0.5f}, n},
                                    {{0.5f, 0, 0.5f}, n},
                                    {{-0.5f, 0, 0.5f}, n}};
                addTriangle(out, q[0], q[1], q[2]);
                addTriangle(out, q[0], q[2], q[3]);
            }
            break;
        }
    }
    return out;
}

}  // namespace platform
