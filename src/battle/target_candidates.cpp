#include "battle/target_candidates.h"

#include <algorithm>

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace battle {

using namespace platform;

void TargetCandidates::gather(const Scene& scene, std::string_view tag, bool indexedSearch) {
    indexed = indexedSearch;
    objects = scene.findAllWithTag(tag);
    positions.clear();
    serials.clear();
    positions.reserve(objects.size());
    serials.reserve(objects.size());
    for (const Ref<GameObject>& o : objects) {
        positions.push_back(o->transform().position());
        serials.push_back(o->serial());
    }
    bySerial.clear();
    if (!indexed) return;
    index.build(positions);
    bySerial.reserve(objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) bySerial.emplace_back(serials[i], int(i));
    // The scene lists a tag's objects in creation order, so this is seldom more than a check.
    if (!std::is_sorted(bySerial.begin(), bySerial.end())) std::sort(bySerial.begin(), bySerial.end());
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

int TargetCandidates::indexOf(const GameObject& object) const {
    auto at = std::lower_bound(bySerial.begin(), bySerial.end(), std::pair{object.serial(), 0});
    return at != bySerial.end() && at->first == object.serial() ? at->second : TargetIndex::none;
}

const Ref<GameObject>* TargetCandidates::choose(Vector3 from, const Ref<GameObject>& current) const {
    int chosen = indexed ? index.choose(from, current ? indexOf(*current) : TargetIndex::none)
                         : TargetIndex::scan(positions, from);
    return chosen == TargetIndex::none ? nullptr : &objects[std::size_t(chosen)];
}

}  // namespace battle
