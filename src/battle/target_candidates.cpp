#include "battle/target_candidates.h"

#include <algorithm>

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace battle {

using namespace platform;

void TargetCandidates::gather(const Scene& scene, std::string_view tag, bool indexedSearch) {
    indexed = indexedSearch;
    // Filled in place: the lists keep their room from one gathering to the next.
    objects.clear();
    positions.clear();
    serials.clear();
    hangsFromRoots = true;
    parentList.clear();
    scene.forEachWithTag(tag, [&](GameObject& o) {
        objects.emplace_back(&o);
        positions.push_back(o.transform().position());
        if (const Transform* parent = o.transform().parent(); parent && hangsFromRoots) noteParent(*parent);
        serials.push_back(o.serial());
        return true;
    });
    if (indexed) index.build(positions);
}

void TargetCandidates::noteParent(const Transform& parent) {
    // Children mostly share one parent, and many parents are not worth a look each.
    constexpr std::size_t mostParents = 16;
    if (!parentList.empty() && parentList.back() == &parent) return;
    if (std::find(parentList.begin(), parentList.end(), &parent) != parentList.end()) return;
    if (parent.parent() || parentList.size() == mostParents) {
        hangsFromRoots = false;
        parentList.clear();
        return;
    }
    parentList.push_back(&parent);
}

bool TargetCandidates::matches(const Scene& scene, std::string_view tag, bool indexedSearch) const {
    if (indexedSearch != indexed) return false;
    std::size_t at = 0;
    bool same = true;
    scene.forEachWithTag(tag, [&](const GameObject& o) {
        same = at < serials.size() && o.serial() == serials[at] && o.transform().position() == positions[at];
        ++at;
        return same;
    });
    return same && at == serials.size();
}

const Ref<GameObject>* TargetCandidates::choose(Vector3 from, const Ref<GameObject>& current) const {
    int chosen = TargetIndex::none;
    if (indexed) {
        // Nothing farther than the current target can be chosen over it. One that is no longer a
        // candidate may leave nothing that near; the index then searches again without the bound.
        GameObject* held = current.get();
        chosen = index.choose(from, held ? TargetIndex::sqrDistance(held->transform().position(), from)
                                         : TargetIndex::anyDistance);
    } else {
        chosen = TargetIndex::scan(positions, from);
    }
    return chosen == TargetIndex::none ? nullptr : &objects[std::size_t(chosen)];
}

}  // namespace battle
