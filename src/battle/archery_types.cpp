/*
 * Adds the archer and Arrow classes to the type registry under their own names.
 */
#include "battle/archery_types.h"

#include "battle/archer.h"
#include "battle/arrow.h"
#include "platform/content/type_registry.h"

namespace battle {

void registerArcheryTypes(platform::TypeRegistry& types) {
    types.add<archer>("archer");
    types.add<Arrow>("Arrow");
}

}  // namespace battle
