/*
 * Gives the type builder a name and a member pointer for each of the four fields of a castle
 * segment.
 */
#include "duel/castle_part.h"

#include "platform/content/type_registry.h"

namespace duel {

void CastlePart::describe(platform::TypeBuilder<CastlePart>& t) {
    t.field("castlePart", &CastlePart::castlePart)
        .field("fractured", &CastlePart::fractured)
        .field("strength", &CastlePart::strength)
        .field("destroyed", &CastlePart::destroyed);
}

}  // namespace duel
