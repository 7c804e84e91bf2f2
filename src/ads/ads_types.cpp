/*
 * Enters the ad manager, ad control and ad break in the type registry under names equal to their
 * class names.
 */
#include "ads/ads_types.h"

#include "ads/ad_break.h"
#include "ads/ad_control.h"
#include "ads/admanager.h"
#include "platform/app/app.h"
#include "platform/content/type_registry.h"

namespace ads {

void registerTypes(platform::TypeRegistry& types) {
    types.add<admanager>("admanager");
    types.add<AdControl>("AdControl");
    types.add<AdBreak>("AdBreak");
}

}  // namespace ads
