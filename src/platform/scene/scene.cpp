/*
 * Owns an App's game objects and takes them from creation through awake, start and the frame
 * callbacks to destruction. Objects and behaviours remember their index in the scene's lists, so a
 * removal leaves a hole and closeHoles renumbers the rest later. Activity in the hierarchy is held
 * on the object and copied to its components, behaviour slots and index entries;
 * setHierarchyActive keeps these copies in step and runs before the callbacks that answer a
 * change. Destroy requests gather as handles in a queue that flushDestroyed empties outside the
 * callback passes, since a pass walks the same lists.
 */
#include "platform/scene/scene.h"

#include <algorithm>
#include <cassert>
#include <unordered_set>

#include "platform/core/service_directory.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/component_kind.h"
#include "platform/scene/component_types.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object_names.h"
#include "platform/scene/routine_scheduler.h"
#include "platform/scene/scene_source.h"
#include "platform/scene/template.h"

namespace platform {

// A unique_ptr calls its deleter only for a non-null pointer, so the null pool of an empty slot is
// not used.
void ObjectRelease::operator()(GameObject* object) const { pool->release(object); }

Scene::Scene(App& app, ServiceDirectory& services, ObjectTable& objects, const ComponentTypes& types,
             RoutineScheduler& routines)
    : application(app),
      directory(services),
      table(objects),
      types(types),
      scheduler(routines),
      byName(&GameObject::namePlace),
      byTag(&GameObject::tagPlace) {}

Scene::~Scene() {
    // Free children before parents so no component outlives its object's parent links.
    Pass pass(*this);
    std::vector<GameObject*> order;
    for (auto& o : allObjects)
        if (o && !o->transform().parent()) collectSubtree(*o, order);
    // collectSubtree lists a parent before its children, so walking the list backwards reaches the
    // children first.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject& go = **it;
        for (auto& c : go.componentList)
            if (c->hasAwoken) {
                // Only an awoken component on an active object gets onDisable; one that has never
                // awoken gets neither callback.
                if (go.hierarchyActive) c->onDisable();
                c->onDestroy();
            }
    }
    // Every behaviour goes: one pass over the routines, not one per behaviour.
    scheduler.stopEveryRoutine();
    // Cleared in the body, while the members declared after the list, such as the name and tag
    // indexes, still exist.
    allObjects.clear();
}

// `part` picks the pool once, at creation. The slot's deleter remembers that pool, so a later
// change of parent does not affect where the object is returned.
GameObject& Scene::makeObject(std::string name, bool part) {
    ObjectPool<GameObject>& pool = part ? partPool : objectPool;
    ObjectList::Slot object(pool.create(), ObjectRelease{&pool});
    GameObject& go = *object;
    go.registerIn(table, nextSerial++);
    go.owningScene = this;
    go.objectName = std::move(name);
    Transform& transform = go.ownTransform;
    // The object takes one serial and its transform the next, so serials order all objects and
    // components by creation.
    transform.registerIn(table, nextSerial++);
    transform.owner = &go;
    transform.ownerTransform = &transform;
    transform.ownerActive = go.hierarchyActive;
    // Marked as awoken from the start, so that awakeTree passes over it.
    transform.hasAwoken = true;
    // The transform is the first component in the list; destroyObjectNow counts on this when it
    // removes the others from the back.
    go.componentList.push_back(ComponentPtr(&transform), nullptr);
    go.sceneSlot = allObjects.size();
    allObjects.push_back(std::move(object));
    byName.insert(go.objectName, go, go.hierarchyActive);
    byTag.insert(go.objectTag, go, go.hierarchyActive);
    return go;
}

GameObject& Scene::createObject(std::string name, Transform* parent) {
    GameObject& go = makeObject(std::move(name), parent != nullptr);
    if (parent) go.transform().setParent(parent, false);
    return go;
}

// The content is built after the scene it fills, so the scene finds it when a template is copied.
GameObject& Scene::instantiate(const TemplateRef& tmpl, Vector3 position, Quaternion rotation,
                               Transform* parent) {
    return directory.service<SceneSource>().instantiate(*tmpl, &position, &rotation, parent);
}

GameObject& Scene::instantiate(const TemplateRef& tmpl, Transform* parent) {
    return directory.service<SceneSource>().instantiate(*tmpl, nullptr, nullptr, parent);
}

// Registers the component in the owner's list, in its kind and, for a behaviour, in the update
// list. With `awakeNow` false, or on an inactive object, it stays unawoken until awakeTree or a
// later activation reaches it.
Component& Scene::attachComponent(GameObject& owner, ComponentPtr component, std::type_index type,
                                  bool awakeNow) {
    Component& c = *component;
    c.registerIn(table, nextSerial++);
    c.owner = &owner;
    c.ownerTransform = &owner.transform();
    c.ownerActive = owner.hierarchyActive;
    c.type = types.typeOf(type);
    // The kind of its exact class, whose pool made it.
    ComponentKind& kind = *c.kind;
    owner.componentList.push_back(std::move(component), &kind);
    kind.add(c);
    if (auto* b = c.asBehaviour) {
        b->updateSlot = behaviours.size();
        behaviours.push_back({b, b->emptyCallbacks, c.ownerActive});
    }
    // Comes last, so that awake already finds the component in every list.
    if (awakeNow && owner.hierarchyActive) enable(c);
    return c;
}

// The first call awakes the component and queues a behaviour for its start; later calls only run
// onEnable. hasAwoken is set before awake runs, so a nested call from inside it cannot awake the
// component again.
void Scene::enable(Component& c) {
    if (!c.hasAwoken) {
        c.hasAwoken = true;
        c.awake();
        if (auto* b = c.asBehaviour) starts.add(*b);
        // awake may have deactivated or destroyed the object; onEnable follows only if still active.
        if (!c.owner->hierarchyActive || c.destroyRequested()) return;
    }
    c.onEnable();
}

// A component that has not awoken has nothing to undo. Routines stop here, but invocations go on
// until destroyComponentNow cancels them.
void Scene::disable(Component& c) {
    if (!c.hasAwoken) return;
    c.onDisable();
    if (auto* b = c.asBehaviour) scheduler.stopAll(*b);
}

// Awakes what attachComponent left waiting below `root`. Components on inactive objects are left
// out and awake when refreshHierarchyActive switches their object on.
void Scene::awakeTree(GameObject& root) {
    std::vector<GameObject*> subtree;
    collectSubtree(root, subtree);
    // Creation order, so that content and code see the same awake order.
    std::vector<Component*> pending;
    for (GameObject* go : subtree)
        if (go->hierarchyActive)
            for (auto& c : go->componentList)
                if (!c->hasAwoken) pending.push_back(c.get());
    std::sort(pending.begin(), pending.end(),
              [](Component* a, Component* b) { return a->serial() < b->serial(); });
    // Refs, because one awake may destroy, deactivate or awake a component further down the list;
    // each is checked again just before its turn.
    std::vector<Ref<Component>> refs(pending.begin(), pending.end());
    for (auto& r : refs)
        if (Component* c = r.get(); c && c->owner->hierarchyActive && !c->hasAwoken) enable(*c);
}

void Scene::collectSubtree(GameObject& object, std::vector<GameObject*>& out) {
    out.push_back(&object);
    for (Transform* child : object.transform().childList()) collectSubtree(child->gameObject(), out);
}

void Scene::setActive(GameObject& object, bool active) {
    if (object.selfActive == active) return;
    object.selfActive = active;
    Transform* parent = object.transform().parent();
    // A root has no parent to hold it back, so its own flag alone decides.
    refreshHierarchyActive(object, parent ? parent->gameObject().hierarchyActive : true);
}

// An object is active when its own flag and its parent's state both are. For example, a child with
// selfActive true under an inactive parent gets false, and turns active without a call of its own
// once the parent does.
void Scene::refreshHierarchyActive(GameObject& object, bool parentActive) {
    bool now = parentActive && object.selfActive;
    bool changed = now != object.hierarchyActive;
    // Done before any callback, so that callbacks and lookups see the new state.
    setHierarchyActive(object, now);
    if (changed) {
        // Handles, since a callback may destroy a sibling component at once.
        std::vector<Ref<Component>> list(object.componentList.size());
        for (std::size_t i = 0; i < list.size(); ++i) list[i] = object.componentList[i].get();
        for (auto& r : list)
            if (Component* c = r.get()) {
                if (c == &object.transform()) continue;
                if (now)
                    enable(*c);
                else
                    disable(*c);
            }
    }
    // A copy, since a callback may change the child list during the walk.
    std::vector<Transform*> children = object.transform().childList();
    for (Transform* child : children) refreshHierarchyActive(child->gameObject(), now);
}

void Scene::reparented(Transform& child, bool wasActiveInHierarchy) {
    GameObject& go = child.gameObject();
    Transform* parent = child.parent();
    // Puts back the state from before the move, so that the refresh compares old with new. An
    // active child moved under an inactive parent then goes from true to false, and its components
    // are disabled.
    setHierarchyActive(go, wasActiveInHierarchy);
    refreshHierarchyActive(go, parent ? parent->gameObject().hierarchyActive : true);
    // Without a parent the flag is left alone, so an object detached from a persistent tree stays
    // persistent.
    if (parent) {
        // A child follows its root in and out of the persistent set.
        bool persistent = parent->root().gameObject().keepOnLoad;
        std::vector<GameObject*> subtree;
        collectSubtree(go, subtree);
        for (GameObject* o : subtree) o->keepOnLoad = persistent;
    }
}

// The one place that writes all copies of the activity. It runs no enable or disable itself;
// refreshHierarchyActive does that after comparing the states.
void Scene::setHierarchyActive(GameObject& object, bool active) {
    object.hierarchyActive = active;
    for (auto& c : object.componentList) {
        c->ownerActive = active;
        if (ComponentKind* kind = c->kind) kind->activityChanged(*c);
        if (Behaviour* b = c->asBehaviour) {
            behaviours[b->updateSlot].ownerActive = active;
            if (active) starts.woken(*b);
        }
    }
    byName.setActive(object, active);
    byTag.setActive(object, active);
}

// The object must already carry its new name, because the insertion reads it from there.
void Scene::renamed(GameObject& object) {
    byName.erase(object);
    byName.insert(object.objectName, object, object.hierarchyActive);
}

void Scene::retagged(GameObject& object) {
    byTag.erase(object);
    byTag.insert(object.objectTag, object, object.hierarchyActive);
}

// Returns the first entry that is neither a hole nor inactive, judged by the index's own copy of
// the activity.
Ref<GameObject> Scene::firstActive(const ObjectIndex& index, std::string_view key) const {
    if (const auto* list = index.find(key))
        for (const ObjectIndex::Entry& e : *list)
            if (e.object && e.active) return Ref<GameObject>(table, e.handle, e.object);
    return {};
}

Ref<GameObject> Scene::find(std::string_view name) const { return firstActive(byName, name); }

Ref<GameObject> Scene::findWithTag(std::string_view tag) const { return firstActive(byTag, tag); }

std::vector<Ref<GameObject>> Scene::findAllWithTag(std::string_view tag) const {
    std::vector<Ref<GameObject>> out;
    const auto* list = byTag.find(tag);
    if (!list) return out;
    out.reserve(list->size());
    for (const ObjectIndex::Entry& e : *list)
        if (e.object && e.active) out.push_back(Ref<GameObject>(table, e.handle, e.object));
    return out;
}

std::size_t Scene::countWithTag(std::string_view tag) const {
    const auto* list = byTag.find(tag);
    if (!list) return 0;
    return std::size_t(std::count_if(list->begin(), list->end(),
                                     [](const ObjectIndex::Entry& e) { return e.object && e.active; }));
}

// Gathers the active members kind by kind and merges them by serial, since the map gives the kinds
// in no set order. With serials 3 and 9 from one kind and 5 from the next, `from` is 2 and the
// merge yields 3, 5, 9.
std::vector<Component*> Scene::componentsOfType(bool (*matches)(const ComponentKind&, Component&)) const {
    std::vector<Component*> out;
    bool merge = false;
    for (const auto& [type, kind] : byType) {
        Component* sample = kind.sample();
        if (!sample || !matches(kind, *sample)) continue;
        auto from = std::ptrdiff_t(out.size());
        kind.forEachActive([&](Component& c) { out.push_back(&c); });
        // Each kind is in creation order already; only kinds that derive from a common one meet.
        if (merge)
            std::inplace_merge(out.begin(), out.begin() + from, out.end(),
                               [](Component* a, Component* b) { return a->serial() < b->serial(); });
        merge = !out.empty();
    }
    return out;
}

const ComponentKind* Scene::exactKind(std::type_index type) const {
    auto it = byType.find(type);
    return it == byType.end() ? nullptr : &it->second;
}

// `size` and `alignment` matter only on the first request for a type; later ones get the kind
// already there.
ComponentKind& Scene::kindFor(std::type_index type, std::size_t size, std::size_t alignment) {
    // A map's values stay where they are as it grows.
    return byType.try_emplace(type, size, alignment).first->second;
}

// Compares only the first active member of each matching kind, which suffices because a kind is in
// creation order.
Component* Scene::firstOfType(bool (*matches)(const ComponentKind&, Component&)) const {
    Component* first = nullptr;
    for (const auto& [type, kind] : byType) {
        Component* sample = kind.sample();
        if (!sample || !matches(kind, *sample)) continue;
        if (Component* c = kind.firstActive(); c && (!first || c->serial() < first->serial())) first = c;
    }
    return first;
}

Ref<GameObject> Scene::findByPath(std::string_view path) const {
    return findByPath(path, [](const GameObject&) { return true; });
}

Ref<GameObject> Scene::findByPath(std::string_view path,
                                  const std::function<bool(const GameObject& root)>& rootAllowed) const {
    std::vector<std::string> names = ObjectNames::split(path);
    const auto* list = byName.find(names.front());
    if (!list) return {};
    // A bare name matches at any depth, while a longer path must begin at a root.
    if (names.size() == 1) {
        for (const ObjectIndex::Entry& e : *list)
            if (e.object && rootAllowed(e.object->transform().root().gameObject())) return e.object;
        return {};
    }
    // Goes on to the next root of the same name when the rest of the path is not found under this
    // one.
    for (const ObjectIndex::Entry& e : *list) {
        GameObject* candidate = e.object;
        if (!candidate || candidate->transform().parent() || !rootAllowed(*candidate)) continue;
        Transform* t = &candidate->transform();
        for (std::size_t i = 1; t && i < names.size(); ++i) t = t->find(names[i]);
        if (t) return &t->gameObject();
    }
    return {};
}

void Scene::destroy(Object& target) {
    // A second request for the same target is ignored, so it is queued once.
    if (target.pendingDestroy) return;
    if (typeid(target) != typeid(GameObject))
        if (auto* t = dynamic_cast<Transform*>(&target)) {
            // A transform goes only with its object.
            destroy(t->gameObject());
            return;
        }
    target.pendingDestroy = true;
    // A handle and not a pointer, so that flushDestroyed can pass over a target that went earlier,
    // for example with its parent.
    destroyQueue.push_back(target.objectHandle());
}

// Zero or negative seconds mean the end of this frame.
void Scene::destroy(Object& target, float seconds) {
    if (seconds <= 0) {
        destroy(target);
        return;
    }
    scheduler.destroyLater(target, seconds);
}

void Scene::destroyNow(Object& target) {
    assert(passDepth == 0 && "destroyNow during a pass of callbacks: destroy waits for the end of the frame");
    if (typeid(target) == typeid(GameObject))  // final: the common case, told without a cast
        destroyObjectNow(static_cast<GameObject&>(target));
    else if (auto* t = dynamic_cast<Transform*>(&target))
        destroyObjectNow(t->gameObject());
    else if (auto* c = dynamic_cast<Component*>(&target))
        destroyComponentNow(*c);
}

// Marks the whole tree from its root, even when called on a child, because clearForLoad decides by
// the root's flag.
void Scene::dontDestroyOnLoad(GameObject& object) {
    GameObject& root = object.transform().root().gameObject();
    std::vector<GameObject*> subtree;
    collectSubtree(root, subtree);
    for (GameObject* o : subtree) o->keepOnLoad = true;
}

// Runs the callbacks first, while the component is still in every list, and then takes it out of
// them. Erasing it from the owner's list comes last, since that lets go of the component itself.
void Scene::destroyComponentNow(Component& component) {
    GameObject& owner = *component.owner;
    if (&component == &owner.transform()) {
        destroyObjectNow(owner);
        return;
    }
    if (owner.hierarchyActive) disable(component);
    if (component.hasAwoken) component.onDestroy();
    if (auto* b = component.asBehaviour) {
        starts.woken(*b);
        // Needed besides the stop in disable, which is passed over for an inactive owner and runs
        // before onDestroy.
        scheduler.stopAll(*b);
        scheduler.cancelInvokes(*b);
        // Emptied and not erased, so that the updateSlot of the other behaviours stays right.
        behaviours[b->updateSlot] = {};
        ++behaviourHoles;
    }
    if (ComponentKind* kind = component.kind) kind->remove(component);
    // Objects lose their components from the last, so look from the end.
    auto& list = owner.componentList;
    for (auto* at = list.end(); at != list.begin();)
        if ((--at)->get() == &component) {
            list.erase(at);
            break;
        }
}

void Scene::destroyObjectNow(GameObject& object) {
    // Children go first, so that every onDestroy still finds its parent intact.
    std::vector<Transform*> children = object.transform().childList();
    for (auto it = children.rbegin(); it != children.rend(); ++it) destroyObjectNow((*it)->gameObject());

    // An onDestroy may destroy this very object; the Ref then turns null and the loop must not
    // touch `object` again.
    Ref<GameObject> self = &object;
    while (object.componentList.size() > 1) {
        Component& last = *object.componentList.back();
        destroyComponentNow(last);
        if (!self) return;
    }
    if (Transform* parent = object.transform().parent()) {
        // Children go from the last, so look from the end.
        auto& siblings = parent->children;
        auto it = std::find(siblings.rbegin(), siblings.rend(), &object.transform());
        // A reverse iterator's base lies one place further on. For B in {A, B, C}, it.base() is C
        // and next(it).base() is B, the element to erase.
        if (it != siblings.rend()) siblings.erase(std::next(it).base());
    }
    byName.erase(object);
    byTag.erase(object);
    allObjects[object.sceneSlot].reset();
    ++objectHoles;
}

void Scene::closeHoles() {
    byName.closeHoles();
    byTag.closeHoles();
    for (auto& [type, kind] : byType) kind.closeHoles();
    // Closes up only when more than half the places are holes: of 10 places, 5 holes stay and 6
    // are closed. Erasing keeps the creation order but shifts indices, so each sceneSlot is
    // written anew.
    if (objectHoles * 2 > allObjects.size()) {
        std::erase(allObjects, nullptr);
        for (std::size_t i = 0; i < allObjects.size(); ++i) allObjects[i]->sceneSlot = i;
        objectHoles = 0;
    }
    if (behaviourHoles * 2 > behaviours.size()) {
        std::erase_if(behaviours, [](const BehaviourSlot& slot) { return !slot.behaviour; });
        for (std::size_t i = 0; i < behaviours.size(); ++i) behaviours[i].behaviour->updateSlot = i;
        behaviourHoles = 0;
    }
}

void Scene::flushDestroyed() {
    // Destruction may request more destruction; flush until nothing is left.
    while (!destroyQueue.empty()) {
        std::vector<ObjectTable::Handle> batch;
        // Swapped out so that requests made by onDestroy land in the empty queue and form the next
        // batch.
        batch.swap(destroyQueue);
        for (auto handle : batch)
            if (Object* o = table.get(handle)) destroyNow(*o);
    }
    closeHoles();
}

void Scene::clearForLoad(std::string newSceneName, const std::vector<Ref<GameObject>>& loaded) {
    assert(passDepth == 0 && "a scene load at once during a pass of callbacks: loadScene waits");
    std::unordered_set<const GameObject*> keep;
    for (const auto& r : loaded)
        if (r) keep.insert(r.get());
    std::vector<Ref<GameObject>> roots;
    // Only roots are gathered, as their children go with them. They are kept as Refs because
    // destroying one may take another along.
    for (auto& o : allObjects)
        if (o && !o->transform().parent() && !o->keepOnLoad && !keep.contains(o.get()))
            roots.emplace_back(o.get());
    for (auto& r : roots)
        if (r) destroyObjectNow(*r);
    // Requests made for objects that are gone now are void.
    destroyQueue.clear();
    for (auto& o : allObjects)
        if (o && o->pendingDestroy) destroyQueue.push_back(o->objectHandle());
    flushDestroyed();
    // Set last, so that callbacks run by the clearing still see the old name.
    sceneName = std::move(newSceneName);
}

void Scene::startPending() {
    // Objects may be created by start(); they wait for the next frame's pass.
    Pass pass(*this);
    starts.startReady();
}

// Runs one callback over the behaviours present when the pass begins. A behaviour is called only
// when started, enabled and active at its turn, so one switched off earlier in the same pass is
// skipped.
template <void (Behaviour::*callback)()>
void Scene::runPass(std::uint8_t emptyBit) {
    Pass pass(*this);
    // Index loop: behaviours added during the pass are appended and wait for their start.
    std::size_t count = behaviours.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Tests the slot's copies before touching the behaviour's memory. An emptied slot has
        // ownerActive false and drops out here too.
        if ((behaviours[i].emptyCallbacks & emptyBit) || !behaviours[i].ownerActive) continue;
        Behaviour* b = behaviours[i].behaviour;
        if (!b || !b->hasStarted || !b->enabled || !b->ownerActive) continue;
        (b->*callback)();
        // The list may have grown under the call; the slot itself stays.
        if (behaviours[i].behaviour == b) behaviours[i].emptyCallbacks = b->emptyCallbacks;
    }
}

void Scene::update() { runPass<&Behaviour::update>(Behaviour::emptyUpdate); }

void Scene::lateUpdate() { runPass<&Behaviour::lateUpdate>(Behaviour::emptyLateUpdate); }

void Scene::onGUI() { runPass<&Behaviour::onGUI>(Behaviour::emptyOnGUI); }

}  // namespace platform
