/*
 * Adds both behaviours, and the shop's program-wide values, to the registry under the names that
 * identify them there.
 */
#include "battle/shop_types.h"

#include "battle/mobile.h"
#include "battle/shop.h"
#include "platform/app/app.h"
#include "platform/content/type_registry.h"

namespace battle {

void registerShopTypes(platform::TypeRegistry& types) {
    types.add<Shop>("Shop");
    types.add<Mobile>("Mobile");
    types.addShared<Shop::Shared>("Shop");
}

}  // namespace battle
