#pragma once

#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/component_pool.h"

namespace platform {

// The components of one exact class in a scene, and which classes that one was found to derive
// from, so that a look-up by type casts once per class and type asked for, not once per component.
// Its members live in its pool.
class ComponentKind {
public:
    // For a class of `size` bytes aligned to `alignment`.
    ComponentKind(std::size_t size, std::size_t alignment) : pool(size, alignment) {}
    ComponentKind(const ComponentKind&) = delete;
    ComponentKind& operator=(const ComponentKind&) = delete;

    // Puts a new member at the end of the list.
    void add(Component& member) {
        member.kindSlot = members.size();
        members.push_back(&member);
        activeFlags.push_back(member.ownerActive);
    }
    // The member's object became active or inactive in the hierarchy: its flag here follows.
    void activityChanged(const Component& member) { activeFlags[member.kindSlot] = member.ownerActive; }
    // A leaving member leaves a hole, so that each leaving costs constant time.
    void remove(const Component& member) {
        members[member.kindSlot] = nullptr;
        activeFlags[member.kindSlot] = 0;
        ++holes;
    }
    // Closes the holes up once they are half the list; the scene calls it at the end of a frame.
    void closeHoles() {
        if (holes * 2 <= members.size()) return;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (!members[i]) continue;
            members[kept] = members[i];
            activeFlags[kept] = activeFlags[i];
            members[kept]->kindSlot = kept;
            ++kept;
        }
        members.resize(kept);
        activeFlags.resize(kept);
        holes = 0;
    }

    // Calls `visit(Component&)` on each member active in the hierarchy, in creation order.
    template <class Visit>
    void forEachActive(Visit&& visit) const {
        for (std::size_t i = 0; i < members.size(); ++i)
            if (activeFlags[i]) visit(*members[i]);
    }
    // The earliest member active in the hierarchy; null if none.
    Component* firstActive() const {
        for (std::size_t i = 0; i < members.size(); ++i)
            if (activeFlags[i]) return members[i];
        return nullptr;
    }

    // The first member still here, to ask `is` of; null if none.
    Component* sample() const {
        for (Component* c : members)
            if (c) return c;
        return nullptr;
    }

    // Whether `member`, one of this kind, is a T.
    template <class T>
    bool is(Component& member) const {
        const std::type_info* asked = &typeid(T);
        for (const auto& [type, answer] : known)
            if (type == asked) return answer;
        bool answer = dynamic_cast<T*>(&member) != nullptr;
        known.emplace_back(asked, answer);
        return answer;
    }

    // Destroys a member made in this kind's pool and gives its place back.
    void release(Component* member) {
        // The object's own start, which a class with more than one base may not share.
        void* place = dynamic_cast<void*>(member);
        std::destroy_at(member);
        pool.give(place);
    }

    ComponentPool pool;

private:
    // In creation order, so that look-ups need not sort them, with holes where members left.
    std::vector<Component*> members;
    // Beside each place, whether its member's object is active in the hierarchy (0 for a hole): a
    // pass over the active members reads only theirs, and not the flag among each one's own fields.
    std::vector<char> activeFlags;
    std::size_t holes = 0;
    // Few entries: the types game code asks of one class.
    mutable std::vector<std::pair<const std::type_info*, bool>> known;
};

}  // namespace platform
