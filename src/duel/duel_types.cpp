/*
 * Registers the duel's types under the string names given here. CastlePart goes in as a record,
 * being a plain struct held by a castle rather than a component of its own.
 */
#include "duel/duel_types.h"

#include "duel/archer.h"
#include "duel/box_select_units.h"
#include "duel/castle_multiplayer.h"
#include "duel/castle_part.h"
#include "duel/game_ui.h"
#include "duel/initialize_game.h"
#include "duel/lobby.h"
#include "duel/main_menu.h"
#include "duel/mobile_multiplayer.h"
#include "duel/multiplayer_delete.h"
#include "duel/simple_rotation.h"
#include "duel/unit.h"
#include "platform/app/app.h"
#include "platform/content/type_registry.h"

namespace duel {

void registerTypes(platform::TypeRegistry& types) {
    types.addRecord<CastlePart>("CastlePart");
    types.add<GameUI>("GameUI");
    types.add<BoxSelectUnits>("BoxSelectUnits");
    types.add<CastleMultiplayer>("CastleMultiplayer");
    types.add<MainMenu>("MainMenu");
    types.add<Lobby>("Lobby");
    types.add<InitializeGame>("InitializeGame");
    types.add<Unit>("Unit");
    types.add<Archer>("Archer");
    types.add<MultiplayerDelete>("MultiplayerDelete");
    types.add<SimpleRotation>("SimpleRotation");
    types.add<MobileMultiplayer>("MobileMultiplayer");
    // Uses the same name as the class above but a separate call, for the values reached through
    // CastleMultiplayer::shared, such as LocalCastle.
    types.addShared<CastleMultiplayer::Shared>("CastleMultiplayer");
}

}  // namespace duel
