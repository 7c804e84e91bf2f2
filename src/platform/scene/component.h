#pragma once

#include <cstddef>
#include <vector>

#include "platform/scene/object.h"

namespace platform {

class App;
class Behaviour;
class ComponentKind;
class GameObject;
class Scene;
class ServiceDirectory;
class Transform;
struct TypeInfo;

// Something that sits on a game object. Game classes derive from Behaviour; engine parts that need
// no frame step (colliders, renderers) derive from Component directly.
class Component : public Object {
public:
    GameObject& gameObject() const { return *owner; }
    Transform& transform() const { return *ownerTransform; }
    Scene& scene() const;
    App& app() const;
    // The App's services, for an engine component to find the one it registers with.
    ServiceDirectory& services() const;

    template <class T>
    T* getComponent() const;

    // The registered type of this component, or null for a type the registry does not know.
    const TypeInfo* typeInfo() const { return type; }
    bool awoken() const { return hasAwoken; }

    // Called once, when the component first finds its object active in the hierarchy (at once for
    // an object created active, after its fields are set when it comes from content).
    virtual void awake() {}
    // The object became active or inactive in the hierarchy (after awake on the first activation).
    virtual void onEnable() {}
    virtual void onDisable() {}
    // Just before the component is freed; only for components that were awoken.
    virtual void onDestroy() {}

private:
    friend class Scene;
    friend class GameObject;
    friend class Behaviour;
    friend class ComponentKind;
    friend struct ComponentDelete;
    GameObject* owner = nullptr;
    // The owner's transform and whether the owner is active in the hierarchy, kept here as well:
    // the frame's hot loops read them for thousands of components and would otherwise touch every
    // owner's memory too.
    Transform* ownerTransform = nullptr;
    bool ownerActive = false;
    // Set by Behaviour itself, so that the scene's hot paths tell one without a dynamic_cast.
    Behaviour* asBehaviour = nullptr;
    const TypeInfo* type = nullptr;
    bool hasAwoken = false;
    // The scene's record of this component's exact class, whose pool holds it (none for a
    // transform), and the place in its list of members.
    ComponentKind* kind = nullptr;
    std::size_t kindSlot = 0;
};

}  // namespace platform
