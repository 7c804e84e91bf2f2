/*
 * Registers the cone's angle, range and colour by name, which is all the class does.
 */
#include "battle/spot_light.h"

#include "platform/content/type_registry.h"

namespace battle {

void SpotLight::describe(platform::TypeBuilder<SpotLight>& t) {
    t.field("spotAngle", &SpotLight::spotAngle)
        .field("range", &SpotLight::range)
        .field("color", &SpotLight::color);
}

}  // namespace battle
