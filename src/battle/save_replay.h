#pragma once

#include "platform/scene/behaviour.h"
#include "platform/scene/ref.h"
#include "platform/ui/text.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace battle {

// The result panel's "Save replay" button: saves the record of the run so far to the data folder,
// under a name the game makes, and tells the player where it went (or why it could not).
class SaveReplay : public platform::Behaviour {
public:
    // Where the outcome is shown; optional.
    platform::Ref<platform::Text> label;

    void saveReplay();

    static void describe(platform::TypeBuilder<SaveReplay>& t);
};

}  // namespace battle
