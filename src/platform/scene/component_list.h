#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>

namespace platform {

class Component;
class ComponentKind;

// Frees a component into its kind's pool, except the transform, which lives inside its object so that
// an object and its placement are one allocation.
struct ComponentDelete {
    void operator()(Component* component) const;
};
using ComponentPtr = std::unique_ptr<Component, ComponentDelete>;

// An object's components in the order they were added. Most objects have two or three, held inside
// the object: a battle makes and frees thousands of objects a frame, and the list's own allocation
// was a good part of that. Beside each component, its kind (null for the transform), so that a
// look-up by type need not touch the components it passes over.
class ComponentList {
public:
    ComponentList() = default;
    ComponentList(const ComponentList&) = delete;
    ComponentList& operator=(const ComponentList&) = delete;
    // First added, first freed, as the components were made.
    ~ComponentList() {
        for (std::size_t i = 0; i < count; ++i) items[i].reset();
    }

    ComponentPtr* begin() { return items; }
    ComponentPtr* end() { return items + count; }
    const ComponentPtr* begin() const { return items; }
    const ComponentPtr* end() const { return items + count; }
    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    const ComponentPtr& operator[](std::size_t i) const { return items[i]; }
    const ComponentPtr& back() const { return items[count - 1]; }
    ComponentKind* kind(std::size_t i) const { return kinds[i]; }

    void push_back(ComponentPtr component, ComponentKind* componentKind) {
        if (count == capacity) grow();
        kinds[count] = componentKind;
        items[count++] = std::move(component);
    }
    // Frees the component at `at`; the ones after it move up.
    void erase(const ComponentPtr* at) {
        std::size_t i = std::size_t(at - items);
        ComponentPtr doomed = std::move(items[i]);
        std::move(items + i + 1, end(), items + i);
        std::move(kinds + i + 1, kinds + count, kinds + i);
        --count;
    }

private:
    void grow() {
        auto larger = std::make_unique<ComponentPtr[]>(capacity * 2);
        auto largerKinds = std::make_unique<ComponentKind*[]>(capacity * 2);
        std::move(begin(), end(), larger.get());
        std::copy(kinds, kinds + count, largerKinds.get());
        heap = std::move(larger);
        heapKinds = std::move(largerKinds);
        items = heap.get();
        kinds = heapKinds.get();
        capacity *= 2;
    }

    std::array<ComponentPtr, 3> inlineItems;
    std::array<ComponentKind*, 3> inlineKinds{};
    std::unique_ptr<ComponentPtr[]> heap;
    std::unique_ptr<ComponentKind*[]> heapKinds;
    ComponentPtr* items = inlineItems.data();
    ComponentKind** kinds = inlineKinds.data();
    std::size_t count = 0;
    std::size_t capacity = inlineItems.size();
};

}  // namespace platform
