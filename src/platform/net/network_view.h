#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/value.h"
#include "platform/net/protocol.h"
#include "platform/scene/component.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace platform::net {

// The network identity of an object: the same integer id on every device, an owner, and remote
// calls to that object's copies. Objects made by Service::instantiate get theirs from the network;
// an object placed in a scene sets `viewId` (1 to 999999, equal on every device) and is owned by
// the master client.
class NetworkView final : public Component {
public:
    // Set by the scene's author for a view placed in a scene; 0 for every other view.
    int viewId = 0;

    // 0 while the view has no network identity.
    int id() const;
    // The owner's actor number (the master client's for a view placed in a scene).
    int ownerActor() const;
    // Whether this device owns the view; a view without network identity is always its device's.
    bool isMine() const;
    bool isSceneView() const;

    // Runs `operation` with `args` on this object's copies: see Service::rpc.
    void rpc(std::string_view operation, RpcTarget target, std::vector<Value> args = {});

    void awake() override;
    void onDestroy() override;
    static void describe(TypeBuilder<NetworkView>& t);

private:
    friend class Service;
    // The identity is taken lazily: another component of the same object may ask for it in its own
    // awake, before this one has awoken.
    void resolve() const;

    struct Identity {
        std::int32_t id = 0;
        std::int32_t owner = 0;  // 0 for a view placed in a scene
        bool instantiated = false;
    };
    mutable Identity identity;
    mutable bool resolved = false;
};

}  // namespace platform::net
