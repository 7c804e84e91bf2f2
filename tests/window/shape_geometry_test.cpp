/*
 * Checks the triangle lists made for the built-in shapes: their bounds, normals, winding, triangle
 * counts and sizes. The lists are flat, with three vertices in a row for each triangle, and the
 * tests walk them in that form.
 */
#include "platform/render/window/shape_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace platform {
namespace {

class EveryShape : public testing::TestWithParam<std::tuple<MeshShape, ShapeDetail>> {};

TEST_P(EveryShape, LiesInTheUnitCubeAndWindsOutward) {
    auto [shape, detail] = GetParam();
    auto tris = ShapeGeometry::triangles(shape, detail);
    ASSERT_FALSE(tris.empty());
    ASSERT_EQ(tris.size() % 3, 0u);
    // The unit cube is centred on the origin, so coordinates run from -0.5 to 0.5, with a little
    // room for rounding.
    for (const ShapeVertex& v : tris) {
        EXPECT_LE(std::abs(v.position.x), 0.5f + 1e-5f);
        EXPECT_LE(std::abs(v.position.y), 0.5f + 1e-5f);
        EXPECT_LE(std::abs(v.position.z), 0.5f + 1e-5f);
        EXPECT_NEAR(v.normal.magnitude(), 1, 1e-4f);
    }
    for (std::size_t i = 0; i < tris.size(); i += 3) {
        Vector3 face =
            Vector3::cross(tris[i + 1].position - tris[i].position, tris[i + 2].position - tris[i].position);
        // The cross product gives the side the triangle's vertex order faces, which must agree
        // with its normals. They are summed because a round shape's corners each have their own. A
        // triangle without area gives 0 and fails.
        Vector3 n = tris[i].normal + tris[i + 1].normal + tris[i + 2].normal;
        EXPECT_GT(Vector3::dot(face, n), 0) << "triangle " << i / 3;
    }
}

// Six shapes at two details make twelve runs.
INSTANTIATE_TEST_SUITE_P(ShapeGeometry, EveryShape,
                         testing::Combine(testing::Values(MeshShape::Box, MeshShape::Sphere,
                                                          MeshShape::Capsule, MeshShape::Cylinder,
                                                          MeshShape::Cone, MeshShape::Plane),
                                          testing::Values(ShapeDetail::Full, ShapeDetail::Low)));

// These sizes count vertices, but at three per triangle the ratio is the same.
TEST(ShapeGeometry, RoundShapesHaveAtMostHalfTheTrianglesAtLowDetail) {
    for (MeshShape s : {MeshShape::Sphere, MeshShape::Capsule, MeshShape::Cylinder, MeshShape::Cone})
        EXPECT_LE(ShapeGeometry::triangles(s, ShapeDetail::Low).size(),
                  ShapeGeometry::triangles(s, ShapeDetail::Full).size() / 2);
}

TEST(ShapeGeometry, ShapesReachTheirStatedSizes) {
    struct Case {
        MeshShape shape;
        float width, height;
    } cases[] = {{MeshShape::Box, 1, 1},      {MeshShape::Sphere, 1, 1}, {MeshShape::Capsule, 0.5f, 1},
                 {MeshShape::Cylinder, 1, 1}, {MeshShape::Cone, 1, 1},   {MeshShape::Plane, 1, 0}};
    for (const Case& c : cases) {
        // The starting heights lie outside the shapes' range, so the first vertex replaces both.
        // An empty list would leave a height of -1 - 1 = -2 and fail.
        float maxX = 0, minY = 1, maxY = -1;
        for (const ShapeVertex& v : ShapeGeometry::triangles(c.shape)) {
            maxX = std::max(maxX, v.position.x);
            minY = std::min(minY, v.position.y);
            maxY = std::max(maxY, v.position.y);
        }
        // Doubling the largest x takes the shape to be centred: the capsule reaches 0.25, which
        // gives its width of 0.5.
        EXPECT_NEAR(2 * maxX, c.width, 1e-4f) << int(c.shape);
        EXPECT_NEAR(maxY - minY, c.height, 1e-4f) << int(c.shape);
    }
}

}  // namespace
}  // namespace platform
