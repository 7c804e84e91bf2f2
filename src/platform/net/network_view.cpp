/*
 * Tells who owns a networked object and sends its remote calls. The getters take the identity from
 * the room Service on first need, then answer from it and the Service's actor numbers.
 */
#include "platform/net/network_view.h"

#include "platform/content/type_registry.h"
#include "platform/core/service_directory.h"
#include "platform/net/service.h"

namespace platform::net {

void NetworkView::resolve() const {
    if (resolved) return;
    services().service<Service>().resolve(const_cast<NetworkView&>(*this));
}

int NetworkView::id() const {
    resolve();
    return identity.id;
}

int NetworkView::ownerActor() const {
    resolve();
    // Without a network identity the object exists for this device alone, so its own actor number
    // is the answer.
    if (identity.id == 0) return services().service<Service>().localActor();
    // A scene view has no owner of its own: the answer changes when the master client does.
    return identity.instantiated ? identity.owner : services().service<Service>().masterActor();
}

bool NetworkView::isMine() const {
    resolve();
    if (identity.id == 0) return true;
    const Service& net = services().service<Service>();
    if (!identity.instantiated) return net.isMasterClient();
    // Without the test for 0, an owner of 0 would match a device that has no actor number.
    return net.localActor() != 0 && identity.owner == net.localActor();
}

bool NetworkView::isSceneView() const {
    resolve();
    return identity.id != 0 && !identity.instantiated;
}

void NetworkView::rpc(std::string_view operation, RpcTarget target, std::vector<Value> args) {
    services().service<Service>().rpc(*this, operation, target, std::move(args));
}

void NetworkView::awake() { resolve(); }

void NetworkView::onDestroy() { services().service<Service>().forget(*this); }

void NetworkView::describe(TypeBuilder<NetworkView>& t) { t.field("viewId", &NetworkView::viewId); }

}  // namespace platform::net
