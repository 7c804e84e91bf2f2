/*
 * Keeps a room's members, master client and cached instantiations. Removing a member leaves its
 * cached instantiations in place; dropCachedOf is the separate step for those.
 */
#include "platform/net/server_room.h"

#include <algorithm>

namespace platform::net {

const ServerRoom::Member* ServerRoom::findActor(std::int32_t actor) const {
    for (const Member& m : memberList)
        if (m.actor == actor) return &m;
    return nullptr;
}

std::int32_t ServerRoom::add(PeerId peer) {
    std::int32_t actor = nextActor++;
    memberList.push_back({actor, peer});
    if (masterActor == 0) masterActor = actor;
    return actor;
}

void ServerRoom::remove(std::int32_t actor) {
    std::erase_if(memberList, [&](const Member& m) { return m.actor == actor; });
    // Members are appended with rising actor numbers and erasing keeps their order, so the front
    // is the lowest left: when 1 leaves 1, 3 and 4, the master becomes 3. An emptied room returns
    // to 0, which lets the next add name a master.
    if (masterActor == actor) masterActor = memberList.empty() ? 0 : memberList.front().actor;
}

std::int32_t ServerRoom::uncacheInstantiation(std::int32_t viewId) {
    auto it = std::find_if(instantiations.begin(), instantiations.end(),
                           [&](const CachedInstantiation& c) { return c.viewId == viewId; });
    if (it == instantiations.end()) return 0;
    std::int32_t owner = it->actor;
    instantiations.erase(it);
    return owner;
}

bool ServerRoom::hasCachedView(std::int32_t viewId) const {
    return std::any_of(instantiations.begin(), instantiations.end(),
                       [&](const CachedInstantiation& c) { return c.viewId == viewId; });
}

void ServerRoom::dropCachedOf(std::int32_t actor) {
    std::erase_if(instantiations, [&](const CachedInstantiation& c) { return c.actor == actor; });
}

}  // namespace platform::net
