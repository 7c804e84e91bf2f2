#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/component_list.h"
#include "platform/scene/object_index.h"
#include "platform/scene/transform.h"

namespace platform {

// A named, tagged node of the scene, owning its transform and components. Created and destroyed
// only through its Scene.
class GameObject final : public Object {
public:
    const std::string& name() const { return objectName; }
    void setName(std::string name);
    const std::string& tag() const { return objectTag; }
    void setTag(std::string tag);

    bool activeSelf() const { return selfActive; }
    bool activeInHierarchy() const { return hierarchyActive; }
    void setActive(bool active);

    Transform& transform() const { return *transformComponent; }
    Scene& scene() const { return *owningScene; }
    App& app() const;

    // Survives scene loads (only meaningful on a root object; children come along with it).
    bool persistent() const { return keepOnLoad; }

    // Creates and, if this object is active, awakes a component.
    template <class T>
    T& addComponent();

    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    // Calls `visit(T&)` on each component getComponents would list, in its order, without the list.
    template <class T, class Visit>
    void forEachComponent(Visit&& visit) const;
    // This object first, then its descendants depth first in child order.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;

    // Transform first, then the others in the order they were added.
    const ComponentList& components() const { return componentList; }

    // Names from the root down, joined by '/', each escaped as ObjectNames writes it.
    std::string path() const;

private:
    friend class Scene;
    template <class T>
    void collectInChildren(bool includeInactive, std::vector<T*>& out) const;
    // The list's component at `i` as a T, or null.
    template <class T>
    static T* cast(const ComponentList& list, std::size_t i);

    Scene* owningScene = nullptr;
    std::string objectName;
    std::string objectTag = "Untagged";
    bool selfActive = true;
    bool hierarchyActive = true;
    bool keepOnLoad = false;
    std::size_t sceneSlot = 0;  // place in the scene's list of objects
    ObjectIndex::Place namePlace;
    ObjectIndex::Place tagPlace;
    // Declared before the list, so that it outlives the list's other components as they go.
    Transform ownTransform;
    Transform* transformComponent = &ownTransform;
    ComponentList componentList;
};

}  // namespace platform

#include "platform/scene/scene.h"

namespace platform {

template <class T>
T& GameObject::addComponent() {
    static_assert(std::is_base_of_v<Component, T>, "addComponent needs a Component type");
    ComponentPtr component = owningScene->newComponent<T>();
    T& ref = static_cast<T&>(*component);
    owningScene->attachComponent(*this, std::move(component), typeid(T), true);
    return ref;
}

template <class T>
T* GameObject::cast(const ComponentList& list, std::size_t i) {
    if constexpr (std::is_base_of_v<Component, T> && !std::is_base_of_v<T, Transform>) {
        // The transform, a final class, is never one; any other component's kind remembers.
        ComponentKind* kind = list.kind(i);
        if (!kind) return nullptr;
        return kind->template is<T>(*list[i]) ? static_cast<T*>(list[i].get()) : nullptr;
    } else {
        return dynamic_cast<T*>(list[i].get());
    }
}

template <class T>
T* GameObject::getComponent() const {
    for (std::size_t i = 0; i < componentList.size(); ++i)
        if (auto* t = cast<T>(componentList, i)) return t;
    return nullptr;
}

template <class T, class Visit>
void GameObject::forEachComponent(Visit&& visit) const {
    for (std::size_t i = 0; i < componentList.size(); ++i)
        if (auto* t = cast<T>(componentList, i)) visit(*t);
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    for (std::size_t i = 0; i < componentList.size(); ++i)
        if (auto* t = cast<T>(componentList, i)) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !hierarchyActive) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (Transform* child : transformComponent->childList())
        if (T* t = child->gameObject().getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void GameObject::collectInChildren(bool includeInactive, std::vector<T*>& out) const {
    if (!includeInactive && !hierarchyActive) return;
    for (std::size_t i = 0; i < componentList.size(); ++i)
        if (auto* t = cast<T>(componentList, i)) out.push_back(t);
    for (Transform* child : transformComponent->childList())
        child->gameObject().collectInChildren<T>(includeInactive, out);
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collectInChildren<T>(includeInactive, out);
    return out;
}

template <class T>
T* GameObject::getComponentInParent() const {
    for (const Transform* t = transformComponent; t; t = t->parent())
        if (T* c = t->gameObject().getComponent<T>()) return c;
    return nullptr;
}

template <class T>
T* Component::getComponent() const {
    return owner->getComponent<T>();
}

}  // namespace platform
