#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/server_output.h"

namespace platform::net {

// One room on the server: its players by actor number, the master client, and the event cache that
// a player who joins is brought up to date with.
class ServerRoom {
public:
    struct Member {
        std::int32_t actor = 0;
        PeerId peer = 0;
    };
    struct CachedInstantiation {
        std::int32_t actor = 0;
        std::int32_t viewId = 0;
        std::vector<std::uint8_t> bytes;  // as relayed, sender stamped
    };

    ServerRoom(std::uint32_t id, std::string name, int maxPlayers)
        : roomId(id), roomName(std::move(name)), capacity(maxPlayers) {}

    std::uint32_t id() const { return roomId; }
    const std::string& name() const { return roomName; }
    int maxPlayers() const { return capacity; }
    const std::vector<Member>& members() const { return memberList; }
    std::int32_t master() const { return masterActor; }
    bool hasSpace() const { return int(memberList.size()) < capacity && nextActor <= limits::actorNumber; }
    bool empty() const { return memberList.empty(); }
    // A room made for a code is closed to random joins for good, also once the code has ended.
    bool forCode() const { return madeForCode; }
    void makeForCode() { madeForCode = true; }
    // The code that still admits a joiner; empty once it has ended.
    const std::string& code() const { return roomCode; }
    void setCode(std::string code) { roomCode = std::move(code); }
    const Member* findActor(std::int32_t actor) const;

    // The new member's actor number; the first member becomes the master client.
    std::int32_t add(PeerId peer);
    // A master who leaves hands over to the remaining player with the lowest actor number.
    void remove(std::int32_t actor);

    const std::optional<std::vector<std::uint8_t>>& cachedScene() const { return scene; }
    void cacheScene(std::vector<std::uint8_t> bytes) { scene = std::move(bytes); }
    const std::vector<CachedInstantiation>& cachedInstantiations() const { return instantiations; }
    void cacheInstantiation(CachedInstantiation entry) { instantiations.push_back(std::move(entry)); }
    // The owner of the cached instantiation of `viewId`, or 0 when there is none; it is dropped.
    std::int32_t uncacheInstantiation(std::int32_t viewId);
    bool hasCachedView(std::int32_t viewId) const;
    void dropCachedOf(std::int32_t actor);

private:
    std::uint32_t roomId;
    std::string roomName;
    int capacity;
    bool madeForCode = false;
    std::string roomCode;
    std::vector<Member> memberList;  // ascending actor numbers
    std::int32_t masterActor = 0;
    std::int32_t nextActor = 1;
    std::optional<std::vector<std::uint8_t>> scene;
    std::vector<CachedInstantiation> instantiations;
};

}  // namespace platform::net
