#pragma once

#include <vector>

#include "platform/core/vector3.h"
#include "platform/render/quality_settings.h"
#include "platform/render/window/matrix4.h"
#include "platform/render/window/view_frustum.h"

namespace platform {

// One shadow map of a directional light: world to its clip space, and the view distance up to which
// it serves.
struct ShadowCascade {
    Matrix4 lightViewProjection;
    float farDistance = 0;
};

// Splits the view up to the shadow distance into cascades and fits a light projection around each.
// A close fit hugs the slice as the light sees it (sharper, but edges crawl as the camera turns); a
// stable fit covers the slice's bounding sphere, moved in whole texels, so shadows hold still.
class ShadowCascades {
public:
    // Casters this far behind a slice, toward the light, still cast into it. World units.
    static constexpr float casterReach = 150;

    // A count other than 2 or 4 gives one map. Empty when the distance is not positive.
    static std::vector<ShadowCascade> fit(const ViewFrustum& view, Vector3 lightDirection,
                                          float shadowDistance, int cascadeCount, ShadowProjection projection,
                                          int texels);
    // The far distances of the cascades, the last being the shadow distance.
    static std::vector<float> splits(int cascadeCount, float shadowDistance);
};

}  // namespace platform
