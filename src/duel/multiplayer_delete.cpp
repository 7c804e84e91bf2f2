/*
 * Removes its object for the whole room after `lifetime` seconds: each copy waits, but only the
 * device that is master client when the wait ends asks for the removal.
 */
#include "duel/multiplayer_delete.h"

#include "platform/app/app.h"
#include "platform/content/type_registry.h"
#include "platform/net/service.h"

namespace duel {

using namespace platform;

void MultiplayerDelete::start() { startRoutine(removeLater()); }

Routine MultiplayerDelete::removeLater() {
    co_await WaitForSeconds{lifetime};
    net::Service& net = app().network();
    if (net.isMasterClient()) net.destroy(gameObject());
}

void MultiplayerDelete::describe(TypeBuilder<MultiplayerDelete>& t) {
    t.field("lifetime", &MultiplayerDelete::lifetime);
}

}  // namespace duel
