#include "battle/lost_target_search.h"

#include <limits>

#include "battle/target_index.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace battle {

using namespace platform;

bool LostTargetSearch::Kept::current(const Scene& scene, std::string_view tag) const {
    // With the list and every root's place unchanged, the parents are still the roots they were
    // (reparenting counts as a root's move) and still alive (their children are).
    if (!gathered || tagChanges != scene.tagChanges(tag) || rootMoves != scene.rootMoves()) return false;
    const auto& parents = candidates.parents();
    for (std::size_t i = 0; i < parents.size(); ++i)
        if (parents[i]->childPlacement() != parentPlacements[i]) return false;
    return true;
}

GameObject* LostTargetSearch::choose(const Scene& scene, std::string_view tag, Vector3 from,
                                     const Ref<GameObject>& current, bool indexed) {
    ++searchCount;
    if (!indexed) return scan(scene, tag, from);
    auto at = kept.find(tag);
    if (at == kept.end()) at = kept.emplace(std::string(tag), Kept{}).first;
    Kept& k = at->second;
    if (!k.current(scene, tag)) {
        k.candidates.gather(scene, tag, true);
        k.tagChanges = scene.tagChanges(tag);
        k.rootMoves = scene.rootMoves();
        k.parentPlacements.clear();
        for (const Transform* parent : k.candidates.parents())
            k.parentPlacements.push_back(parent->childPlacement());
        k.gathered = true;
        ++buildCount;
    }
    // Deeper objects follow ancestors whose moves nothing here keeps track of.
    if (!k.candidates.shallow()) return scan(scene, tag, from);
    const Ref<GameObject>* chosen = k.candidates.choose(from, current);
    return chosen ? chosen->get() : nullptr;
}

GameObject* LostTargetSearch::scan(const Scene& scene, std::string_view tag, Vector3 from) {
    // Most searchers lost a target at their side and stop early, long before the list's end.
    float best = std::numeric_limits<float>::infinity();
    int chosen = TargetIndex::none, at = 0;
    GameObject* found = nullptr;
    scene.forEachWithTag(tag, [&](GameObject& candidate) {
        const int before = chosen;
        bool over = TargetIndex::take(TargetIndex::sqrDistance(candidate.transform().position(), from), at++,
                                      best, chosen);
        if (chosen != before) found = &candidate;
        return !over;
    });
    return found;
}

}  // namespace battle
