/*
 * Enters the camera-related behaviours and two sets of shared values in the type registry under
 * the names they are looked up by.
 */
#include "battle/camera_types.h"

#include "battle/cam_controller.h"
#include "battle/drag_ui.h"
#include "battle/mobile_multiplayer_shared.h"
#include "battle/warning_side.h"
#include "platform/app/app.h"
#include "platform/content/type_registry.h"

namespace battle {

void MobileMultiplayerShared::describe(platform::TypeBuilder<MobileMultiplayerShared>& t) {
    t.field("camEnabled", &MobileMultiplayerShared::camEnabled)
        .field("deployMode", &MobileMultiplayerShared::deployMode)
        .field("selectionModeMove", &MobileMultiplayerShared::selectionModeMove);
}

void registerCameraTypes(platform::TypeRegistry& types) {
    types.add<CamController>("CamController");
    types.add<dragUI>("dragUI");
    types.add<warningSide>("warningSide");
    // The name is used twice, once for the behaviour and once for its shared values; add and
    // addShared take them separately.
    types.addShared<CamController::Shared>("CamController");
    types.addShared<MobileMultiplayerShared>("MobileMultiplayer");
}

}  // namespace battle
