#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "battle/target_candidates.h"

namespace platform {
class Scene;
}

namespace battle {

// Each tag's candidates as the searches of every unit last gathered them. A list is gathered anew
// only when the scene's objects of its tag, or their places, differ from it, and then takes a new
// version: a unit that settled its target against one version knows whether it is still current.
class CandidateLists {
public:
    struct List {
        TargetCandidates candidates;
        std::uint64_t version = 0;
        std::uint64_t checkedIn = 0;
    };

    // Each search of every unit begins here, so that it checks each list against the scene once.
    void beginSearch() { ++search; }
    // The tag's list, as current as the scene at the search's beginning.
    const List& current(const platform::Scene& scene, std::string_view tag, bool indexed);
    // The next search gathers every list afresh.
    void clear() {
        lists.clear();
        last = nullptr;
    }

private:
    std::map<std::string, List, std::less<>> lists;
    // The list the last call gave, under its key: units in a row mostly fight the same tag.
    std::string_view lastTag;
    List* last = nullptr;
    std::uint64_t search = 0;
    // Versions are never reused, not even after clear().
    std::uint64_t lastVersion = 0;
};

}  // namespace battle
