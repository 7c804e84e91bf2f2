#include "battle/battle_types.h"

#include "platform/app/app.h"
#include "platform/content/type_registry.h"

namespace battle {

void registerTypes(platform::TypeRegistry&) {}

}  // namespace battle
