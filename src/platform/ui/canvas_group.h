#pragma once

#include "platform/scene/behaviour.h"

namespace platform {

template <class T>
class TypeBuilder;

// Settings for a whole panel: its opacity, whether its controls react, and whether its widgets take
// the pointer at all. Groups nest: alphas multiply and either switch off wins, unless a group ignores
// the groups above it.
class CanvasGroup final : public Behaviour {
public:
    float alpha = 1;  // 0..1 when drawn; the value itself is kept as set
    bool interactable = true;
    bool blocksPointer = true;
    bool ignoreParentGroups = false;

    // Over this object and its parents: the product of the alphas (0..1), and the two switches.
    struct Effect {
        float alpha = 1;
        bool interactable = true;
        bool blocksPointer = true;
    };
    static Effect effectOn(const GameObject& object);

    static void describe(TypeBuilder<CanvasGroup>& t);
};

}  // namespace platform
