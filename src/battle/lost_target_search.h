#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "battle/target_candidates.h"
#include "platform/core/vector3.h"
#include "platform/scene/ref.h"

namespace platform {
class GameObject;
class Scene;
}  // namespace platform

namespace battle {

// The search of a unit that has lost its target: the plain scan over the scene's objects of the tag,
// or the same choice through an index of them, kept while that scan would see just what it saw: the
// tag's list unchanged, no root moved or reparented, and the roots that the list's children hang
// from left as they were. The navigation step moves every unit each frame, so an index serves one
// frame's searches.
class LostTargetSearch {
public:
    // The scan's choice for a searcher at `from` whose current target is `current` (if any); null
    // when there is no candidate at a finite distance.
    platform::GameObject* choose(const platform::Scene& scene, std::string_view tag, platform::Vector3 from,
                                 const platform::Ref<platform::GameObject>& current, bool indexed);
    // The plain scan, live over the scene's list.
    static platform::GameObject* scan(const platform::Scene& scene, std::string_view tag,
                                      platform::Vector3 from);

    std::uint64_t searches() const { return searchCount; }
    std::uint64_t builds() const { return buildCount; }

private:
    struct Kept {
        TargetCandidates candidates;
        std::uint64_t tagChanges = 0;
        std::uint64_t rootMoves = 0;
        // Each of candidates.parents()'s childPlacement() at the gathering.
        std::vector<std::uint64_t> parentPlacements;
        bool gathered = false;
        bool current(const platform::Scene& scene, std::string_view tag) const;
    };
    std::map<std::string, Kept, std::less<>> kept;
    std::uint64_t searchCount = 0;
    std::uint64_t buildCount = 0;
};

}  // namespace battle
