/*
 * Passes changes of an object's name, tag and active flag on to its scene, builds its path, and
 * releases components through their kind.
 */
#include "platform/scene/game_object.h"

#include <utility>

#include "platform/scene/component_kind.h"
#include "platform/scene/object_names.h"
#include "platform/scene/scene.h"

namespace platform {

void GameObject::setName(std::string name) {
    // An equal name returns early, so the scene hears of real changes alone, and `renamed` already
    // sees the new name.
    if (name == objectName) return;
    objectName = std::move(name);
    owningScene->renamed(*this);
}

void GameObject::setTag(std::string tag) {
    if (tag == objectTag) return;
    objectTag = std::move(tag);
    owningScene->retagged(*this);
}

void GameObject::setActive(bool active) { owningScene->setActive(*this, active); }

App& GameObject::app() const { return owningScene->app(); }

std::string GameObject::path() const {
    std::string p = ObjectNames::escape(objectName);
    // Walks up and prepends, so the root comes first: `c` under `a/b` under root `r` gives
    // `r/a\/b/c`.
    for (const Transform* t = transformComponent->parent(); t; t = t->parent())
        p = ObjectNames::escape(t->gameObject().name()) + "/" + p;
    return p;
}

void ComponentDelete::operator()(Component* component) const {
    // The transform, the one component without a kind, lives inside its object.
    if (ComponentKind* kind = component->kind) kind->release(component);
}

Scene& Component::scene() const { return owner->scene(); }
App& Component::app() const { return owner->app(); }
ServiceDirectory& Component::services() const { return owner->scene().services(); }

}  // namespace platform
