#include "platform/ui/event_system.h"

#include "platform/app/app.h"
#include "platform/ui/user_interface.h"

namespace platform {

bool EventSystem::isPointerOverUI(App& app) { return app.ui().isPointerOverUI(); }

bool EventSystem::isPointerOverUI(App& app, int fingerId) { return app.ui().isPointerOverUI(fingerId); }

}  // namespace platform
