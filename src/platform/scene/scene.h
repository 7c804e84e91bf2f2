#pragma once

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/quaternion.h"
#include "platform/core/vector3.h"
#include "platform/scene/component_kind.h"
#include "platform/scene/component_list.h"
#include "platform/scene/object_index.h"
#include "platform/scene/object_pool.h"
#include "platform/scene/ref.h"
#include "platform/scene/start_queue.h"
#include "platform/scene/template_ref.h"

namespace platform {

class App;
class Behaviour;
class ComponentTypes;
class Component;
class GameObject;
class ObjectTable;
class RoutineScheduler;
class ServiceDirectory;
class Transform;

// Hands a game object back to the pool its scene made it from.
struct ObjectRelease {
    ObjectPool<GameObject>* pool = nullptr;
    void operator()(GameObject* object) const;
};

// Every live game object of one App: the active scene's and the persistent ones. Owns them, keeps
// them in creation order, indexes them by name, tag and component type, and runs their lifecycle.
// Lookups see only objects active in the hierarchy; destruction waits for the end of the frame.
class Scene {
public:
    // Every object in creation order, active or not: a view over the scene's list that passes over
    // the places of objects destroyed since the list was last closed up.
    class ObjectList {
    public:
        using Slot = std::unique_ptr<GameObject, ObjectRelease>;
        class Iterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = Slot;
            using difference_type = std::ptrdiff_t;
            using pointer = const Slot*;
            using reference = const Slot&;
            Iterator() = default;
            Iterator(const Slot* at, const Slot* end) : at(at), end(end) { skipHoles(); }
            const Slot& operator*() const { return *at; }
            const Slot* operator->() const { return at; }
            Iterator& operator++() {
                ++at;
                skipHoles();
                return *this;
            }
            Iterator operator++(int) {
                Iterator before = *this;
                ++*this;
                return before;
            }
            bool operator==(const Iterator& other) const { return at == other.at; }

        private:
            void skipHoles() {
                while (at != end && !*at) ++at;
            }
            const Slot* at = nullptr;
            const Slot* end = nullptr;
        };
        ObjectList(const std::vector<Slot>& slots, std::size_t live) : slots(slots), live(live) {}
        Iterator begin() const { return {slots.data(), slots.data() + slots.size()}; }
        Iterator end() const { return {slots.data() + slots.size(), slots.data() + slots.size()}; }
        std::size_t size() const { return live; }
        bool empty() const { return live == 0; }

    private:
        const std::vector<Slot>& slots;
        std::size_t live;
    };

    // The App is only named here: game code reaches it through a behaviour's app().
    Scene(App& app, ServiceDirectory& services, ObjectTable& objects, const ComponentTypes& types,
          RoutineScheduler& routines);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    App& app() const { return application; }
    ServiceDirectory& services() const { return directory; }
    RoutineScheduler& routines() const { return scheduler; }
    // Name of the scene content last loaded ("" before any load).
    const std::string& name() const { return sceneName; }

    GameObject& createObject(std::string name, Transform* parent = nullptr);
    // Copies a template, placed at `position` and `rotation` (world), optionally under `parent`;
    // its components are awoken at once and started before their first update.
    GameObject& instantiate(const TemplateRef& tmpl, Vector3 position, Quaternion rotation,
                            Transform* parent = nullptr);
    // At the template's own stored placement.
    GameObject& instantiate(const TemplateRef& tmpl, Transform* parent = nullptr);

    Ref<GameObject> find(std::string_view name) const;
    Ref<GameObject> findWithTag(std::string_view tag) const;
    std::vector<Ref<GameObject>> findAllWithTag(std::string_view tag) const;
    std::size_t countWithTag(std::string_view tag) const;
    // Calls `visit(GameObject&)` on each object findAllWithTag would list, in its order, without
    // making the list, until `visit` returns false. `visit` must not create, destroy, retag or
    // (de)activate objects.
    template <class Visit>
    void forEachWithTag(std::string_view tag, Visit&& visit) const;
    // The same with `visit(const Transform&)` and each object's transform read from the index, for
    // walks that want only where the objects are and need not touch the objects' own memory.
    template <class Visit>
    void forEachPlacedWithTag(std::string_view tag, Visit&& visit) const;
    // Changes whenever the tag's list as forEachWithTag walks it may have changed: an object of the
    // tag made, destroyed, switched on or off, retagged; never goes back to an earlier value.
    std::uint64_t tagChanges(std::string_view tag) const { return byTag.changeStamp(tag); }
    // Counts the changes that can move a root object in the world: a root's position set, and any
    // reparenting. While it and a tag's changes stay put, the tag's roots stay where they are.
    std::uint64_t rootMoves() const { return rootMoveCount; }
    template <class T>
    T* findObjectOfType() const;
    template <class T>
    std::vector<T*> findObjectsOfType() const;
    // Calls `visit(T&)` on each component findObjectsOfType would list, in its order, without making
    // the list. `visit` must not add or destroy components, or switch objects on or off.
    template <class T, class Visit>
    void forEachOfType(Visit&& visit) const;
    // A path of names from a root ("Canvas/Start panel/Start button"), or a bare name: the first
    // object of that name in creation order. Inactive objects are found too. A '/' or '\' inside a
    // name is written "\/" or "\\" (see ObjectNames).
    Ref<GameObject> findByPath(std::string_view path) const;
    // The same among the trees whose root `rootAllowed` accepts.
    Ref<GameObject> findByPath(std::string_view path,
                               const std::function<bool(const GameObject& root)>& rootAllowed) const;

    // Takes effect at the end of the frame; until then the object still answers and is found.
    void destroy(Object& target);
    // After `seconds` of game time, then at the end of that frame.
    void destroy(Object& target, float seconds);
    // At once; for engine internals and tests. Refused (an assertion in debug builds) while the
    // scene runs a pass of callbacks over its objects, whose lists it would change under the pass.
    void destroyNow(Object& target);
    void dontDestroyOnLoad(GameObject& object);

    ObjectList objects() const { return {allObjects, allObjects.size() - objectHoles}; }
    std::size_t behaviourCount() const { return behaviours.size() - behaviourHoles; }

    // Frame stages, called by App::tick in the frame's order.
    void startPending();
    void update();
    void lateUpdate();
    void onGUI();
    void flushDestroyed();

    // Used by GameObject, Transform and the content builder.
    // A T made in the pool of its class, to be attached at once.
    template <class T>
    ComponentPtr newComponent();
    Component& attachComponent(GameObject& owner, ComponentPtr component, std::type_index type,
                               bool awakeNow);
    void awakeTree(GameObject& root);
    void setActive(GameObject& object, bool active);
    void renamed(GameObject& object);
    void retagged(GameObject& object);
    void reparented(Transform& child, bool wasActiveInHierarchy);
    void rootMoved() { ++rootMoveCount; }
    // Removes every object that is neither persistent nor under one of `loaded` (the roots of the
    // scene replacing them), at once (scene loads); refused during a pass, as destroyNow is.
    void clearForLoad(std::string newSceneName, const std::vector<Ref<GameObject>>& loaded = {});

private:
    // Held while a pass of callbacks runs over the scene's lists.
    class Pass {
    public:
        explicit Pass(Scene& s) : scene(s) { ++scene.passDepth; }
        ~Pass() { --scene.passDepth; }
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;

    private:
        Scene& scene;
    };

    GameObject& makeObject(std::string name, bool part);
    void refreshHierarchyActive(GameObject& object, bool parentActive);
    // On the object, in its components' copies and in the name and tag indexes' copies.
    void setHierarchyActive(GameObject& object, bool active);
    void enable(Component& c);
    void disable(Component& c);
    void destroyObjectNow(GameObject& object);
    void destroyComponentNow(Component& component);
    void collectSubtree(GameObject& object, std::vector<GameObject*>& out);
    void closeHoles();
    // Of the kinds that `matches`, the members active in the hierarchy, in creation order.
    std::vector<Component*> componentsOfType(bool (*matches)(const ComponentKind&, Component& sample)) const;
    Component* firstOfType(bool (*matches)(const ComponentKind&, Component& sample)) const;
    // The kind of exactly this class, the only one a final class's look-up can match; null if none.
    const ComponentKind* exactKind(std::type_index type) const;
    ComponentKind& kindFor(std::type_index type, std::size_t size, std::size_t alignment);

    // One frame callback on every started, enabled and active behaviour, in list order.
    template <void (Behaviour::*callback)()>
    void runPass(std::uint8_t emptyBit);

    Ref<GameObject> firstActive(const ObjectIndex& index, std::string_view key) const;

    App& application;
    ServiceDirectory& directory;
    ObjectTable& table;
    const ComponentTypes& types;
    RoutineScheduler& scheduler;
    std::string sceneName;
    std::uint64_t nextSerial = 1;
    // Declared before the objects, so that they outlive them: the kinds hold the components' pools.
    // Objects made at the top of the hierarchy (units, projectiles) apart from the parts made under
    // them, so that the passes over units read one tight run of objects and not one in every dozen.
    ObjectPool<GameObject> objectPool;
    ObjectPool<GameObject> partPool;
    std::unordered_map<std::type_index, ComponentKind> byType;
    // Creation order. A destroyed object or behaviour leaves a null place, closed up at the end of a
    // frame once the holes are half the list, so that each destruction costs constant time.
    std::vector<ObjectList::Slot> allObjects;
    // With the callbacks found empty and the owner's activity, so that a pass reads the list alone
    // for those and for the many behaviours of inactive objects (health bars not yet shown).
    struct BehaviourSlot {
        Behaviour* behaviour = nullptr;
        std::uint8_t emptyCallbacks = 0;
        bool ownerActive = false;
    };
    std::vector<BehaviourSlot> behaviours;
    std::size_t objectHoles = 0;
    std::size_t behaviourHoles = 0;
    StartQueue starts;
    std::vector<ObjectTable::Handle> destroyQueue;
    ObjectIndex byName;
    ObjectIndex byTag;
    int passDepth = 0;
    std::uint64_t rootMoveCount = 0;
};

template <class T>
ComponentPtr Scene::newComponent() {
    static_assert(std::is_base_of_v<Component, T>, "the scene makes components only");
    ComponentKind& kind = kindFor(typeid(T), sizeof(T), alignof(T));
    void* place = kind.pool.take();
    T* component;
    try {
        component = ::new (place) T();
    } catch (...) {
        kind.pool.give(place);
        throw;
    }
    component->kind = &kind;
    return ComponentPtr(component);
}

template <class Visit>
void Scene::forEachWithTag(std::string_view tag, Visit&& visit) const {
    if (const auto* list = byTag.find(tag))
        for (const ObjectIndex::Entry& e : *list)
            if (e.object && e.active && !visit(*e.object)) return;
}

template <class Visit>
void Scene::forEachPlacedWithTag(std::string_view tag, Visit&& visit) const {
    if (const auto* list = byTag.find(tag))
        for (const ObjectIndex::Entry& e : *list)
            if (e.object && e.active && !visit(std::as_const(*e.transform))) return;
}

template <class T>
T* Scene::findObjectOfType() const {
    return static_cast<T*>(firstOfType([](const ComponentKind& k, Component& c) { return k.is<T>(c); }));
}

template <class T>
std::vector<T*> Scene::findObjectsOfType() const {
    if constexpr (std::is_final_v<T>) {
        std::vector<T*> out;
        forEachOfType<T>([&](T& c) { out.push_back(&c); });
        return out;
    }
    auto all = componentsOfType([](const ComponentKind& k, Component& c) { return k.is<T>(c); });
    std::vector<T*> out;
    out.reserve(all.size());
    for (Component* c : all) out.push_back(static_cast<T*>(c));
    return out;
}

template <class T, class Visit>
void Scene::forEachOfType(Visit&& visit) const {
    if constexpr (std::is_final_v<T>) {
        if (const ComponentKind* kind = exactKind(typeid(T)))
            kind->forEachActive([&](Component& c) { visit(static_cast<T&>(c)); });
    } else {
        for (T* c : findObjectsOfType<T>()) visit(*c);
    }
}

}  // namespace platform
