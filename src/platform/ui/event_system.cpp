/*
 * Answers whether the mouse pointer or a given finger is over the interface by asking the
 * UserInterface service, which tracks the pointers.
 */
#include "platform/ui/event_system.h"

#include "platform/core/service_directory.h"
#include "platform/ui/user_interface.h"

namespace platform {

bool EventSystem::isPointerOverUI(ServiceDirectory& services) {
    return services.service<UserInterface>().isPointerOverUI();
}

bool EventSystem::isPointerOverUI(ServiceDirectory& services, int fingerId) {
    return services.service<UserInterface>().isPointerOverUI(fingerId);
}

}  // namespace platform
