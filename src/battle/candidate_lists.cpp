/*
 * Keeps one candidate list per tag and checks it against the scene at most once per search, which
 * beginSearch opens.
 */
#include "battle/candidate_lists.h"

namespace battle {

const CandidateLists::List& CandidateLists::current(const platform::Scene& scene, std::string_view tag,
                                                    bool indexed) {
    if (last && last->checkedIn == search && tag == lastTag) return *last;
    auto at = lists.find(tag);
    if (at == lists.end()) at = lists.emplace(std::string(tag), List{}).first;
    List& list = at->second;
    if (list.checkedIn != search || list.version == 0) {
        // Version 0 marks a list not yet gathered. A list that still matches keeps its version, so
        // units settled against it stay settled.
        if (list.version == 0 || !list.candidates.matches(scene, tag, indexed)) {
            list.candidates.gather(scene, tag, indexed);
            list.version = ++lastVersion;
        }
        list.checkedIn = search;
    }
    // Views the map's own key, as the caller's text may be gone by the next call; map entries stay
    // in place when others are added.
    lastTag = at->first;
    last = &list;
    return list;
}

}  // namespace battle
