#pragma once

#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"
#include "platform/scene/template_ref.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace duel {

// One segment of a duel castle. Its index in the castle's list is what "DestroyCastlePart" carries.
struct CastlePart {
    // The intact segment, a direct child of the castle.
    platform::Ref<platform::GameObject> castlePart;
    // Placed where the segment stood when it falls.
    platform::TemplateRef fractured;
    // Never below 0.
    float strength = 0;
    bool destroyed = false;

    static void describe(platform::TypeBuilder<CastlePart>& t);
};

}  // namespace duel
