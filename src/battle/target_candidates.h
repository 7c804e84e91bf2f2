#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "battle/target_index.h"
#include "platform/scene/ref.h"

namespace platform {
class GameObject;
class Scene;
class Transform;
}  // namespace platform

namespace battle {

// The objects of one tag as a target search sees them at one moment, with their positions taken
// once, either indexed or for the plain scan.
class TargetCandidates {
public:
    void gather(const platform::Scene& scene, std::string_view tag, bool indexed);
    // Whether a gathering now would give these same objects, in the same order and places.
    bool matches(const platform::Scene& scene, std::string_view tag, bool indexed) const;

    // The choice for a searcher at `from` whose current target is `current` (if any): the same
    // whether indexed or not; the current target only narrows the indexed search.
    const platform::Ref<platform::GameObject>* choose(
        platform::Vector3 from, const platform::Ref<platform::GameObject>& current) const;
    // Whether every object gathered is a root or a root's child, and the roots those children hang
    // from (each once; empty when they are not all such).
    bool shallow() const { return hangsFromRoots; }
    const std::vector<const platform::Transform*>& parents() const { return parentList; }

private:
    void noteParent(const platform::Transform& parent);

    std::vector<platform::Ref<platform::GameObject>> objects;
    std::vector<platform::Vector3> positions;
    std::vector<std::uint64_t> serials;
    bool indexed = false;
    bool hangsFromRoots = true;
    std::vector<const platform::Transform*> parentList;
    TargetIndex index;
};

}  // namespace battle
