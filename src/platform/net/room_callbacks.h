#pragma once

#include <string>

#include "platform/net/instantiation_request.h"
#include "platform/net/player.h"

namespace platform::net {

// Room events for the game. A Behaviour that also derives from this is called, when active and
// enabled, in frame step 2, in creation order.
class RoomCallbacks {
public:
    virtual ~RoomCallbacks() = default;

    // The server accepted the connection; rooms can be joined or created now.
    virtual void onConnectedToMaster() {}
    // The connection ended or could not be made; `reason` says why, for people.
    virtual void onDisconnected(const std::string& /*reason*/) {}
    virtual void onJoinRandomFailed(const std::string& /*reason*/) {}
    virtual void onCreateRoomFailed(const std::string& /*reason*/) {}
    // A friend's code that admits nobody: mistyped, expired, its room full or closed.
    virtual void onJoinByCodeFailed(const std::string& /*reason*/) {}
    // Before onJoinedRoom, for the player who created the room.
    virtual void onCreatedRoom() {}
    virtual void onJoinedRoom() {}
    virtual void onPlayerEnteredRoom(const Player& /*player*/) {}
    // The leaver's objects are already on their way out (destroyed at the end of this frame).
    virtual void onPlayerLeftRoom(const Player& /*player*/) {}
    virtual void onMasterClientSwitched(const Player& /*newMaster*/) {}
    // After leaveRoom(), or when the connection ends while in a room.
    virtual void onLeftRoom() {}
    // On the master client only, for every network instantiation by another player, before its
    // copy is built here. False from any behaviour refuses it: the object is then destroyed on
    // every device and never cached for players who join later.
    virtual bool allowInstantiation(const InstantiationRequest& /*request*/) { return true; }
    // The server has not been heard from for a while (true), or is heard again (false).
    virtual void onLinkStruggling(bool /*struggling*/) {}
};

}  // namespace platform::net
