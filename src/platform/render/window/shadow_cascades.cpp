/*
 * Cuts the view from the near plane to the shadow distance into consecutive slices and builds an
 * orthographic light projection around each. fit() takes the far distances from splits(), turns
 * each slice's eight corners into light space and pairs the resulting matrix with the slice's far
 * distance. Nothing is kept between calls.
 */
#include "platform/render/window/shadow_cascades.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

std::vector<float> ShadowCascades::splits(int cascadeCount, float shadowDistance) {
    if (cascadeCount == 2) return {shadowDistance / 3, shadowDistance};
    if (cascadeCount == 4)
        return {shadowDistance * 0.067f, shadowDistance * 0.2f, shadowDistance * 0.467f, shadowDistance};
    return {shadowDistance};
}

std::vector<ShadowCascade> ShadowCascades::fit(const ViewFrustum& view, Vector3 lightDirection,
                                               float shadowDistance, int cascadeCount,
                                               ShadowProjection projection, int texels) {
    std::vector<ShadowCascade> out;
    // Written as a negation so that a NaN distance also gives no cascades.
    if (!(shadowDistance > view.nearPlane)) return out;
    Matrix4 lightView = Matrix4::view({}, Quaternion::lookRotation(lightDirection.normalized()));
    float from = view.nearPlane;
    for (float to : splits(cascadeCount, shadowDistance)) {
        // The small minimum depth keeps a slice from collapsing when its far distance lies at or
        // before its start.
        auto corners = view.corners(from, std::max(to, from + 0.01f));
        Matrix4 proj;
        if (projection == ShadowProjection::CloseFit) {
            float inf = std::numeric_limits<float>::max();
            Vector3 lo{inf, inf, inf}, hi{-inf, -inf, -inf};
            for (Vector3 c : corners) {
                Vector3 p = lightView.transformPoint(c);
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
            }
            // Light space looks along +z, so lowering the near side reaches back toward the light
            // for casters outside the slice.
            proj = Matrix4::orthographic(lo.x, hi.x, lo.y, hi.y, lo.z - casterReach, hi.z);
        } else {
            Vector3 centre;
            for (Vector3 c : corners) centre += c;
            centre = centre / 8;
            float radius = 0;
            for (Vector3 c : corners) radius = std::max(radius, Vector3::distance(c, centre));
            // A radius in sixteenths and a centre in whole texels keep the map from shimmering.
            radius = std::ceil(radius * 16) / 16;
            Vector3 p = lightView.transformPoint(centre);
            // World size of one shadow texel: a radius of 8 over 1024 texels gives 16 / 1024 =
            // 0.015625, and the centre moves in steps of that.
            float texel = 2 * radius / float(std::max(texels, 1));
            p.x = std::floor(p.x / texel) * texel;
            p.y = std::floor(p.y / texel) * texel;
            proj = Matrix4::orthographic(p.x - radius, p.x + radius, p.y - radius, p.y + radius,
                                         p.z - radius - casterReach, p.z + radius);
        }
        out.push_back({proj * lightView, to});
        from = to;
    }
    return out;
}

}  // namespace platform
