#include "platform/net/network_view.h"

#include "platform/app/app.h"
#include "platform/content/type_registry.h"
#include "platform/net/service.h"

namespace platform::net {

void NetworkView::resolve() const {
    if (resolved) return;
    app().network().resolve(const_cast<NetworkView&>(*this));
}

int NetworkView::id() const {
    resolve();
    return identity.id;
}

int NetworkView::ownerActor() const {
    resolve();
    if (identity.id == 0) return app().network().localActor();
    return identity.instantiated ? identity.owner : app().network().masterActor();
}

bool NetworkView::isMine() const {
    resolve();
    if (identity.id == 0) return true;
    const Service& net = app().network();
    if (!identity.instantiated) return net.isMasterClient();
    return net.localActor() != 0 && identity.owner == net.localActor();
}

bool NetworkView::isSceneView() const {
    resolve();
    return identity.id != 0 && !identity.instantiated;
}

void NetworkView::rpc(std::string_view operation, RpcTarget target, std::vector<Value> args) {
    app().network().rpc(*this, operation, target, std::move(args));
}

void NetworkView::awake() { resolve(); }

void NetworkView::onDestroy() { app().network().forget(*this); }

void NetworkView::describe(TypeBuilder<NetworkView>& t) { t.field("viewId", &NetworkView::viewId); }

}  // namespace platform::net
