/*
 * Shows or hides the object that carries it by switching it active or inactive, through two
 * registered operations.
 */
#include "battle/panel.h"

#include "platform/content/type_registry.h"
#include "platform/scene/game_object.h"

namespace battle {

void Panel::show() { gameObject().setActive(true); }
void Panel::hide() { gameObject().setActive(false); }

void Panel::describe(platform::TypeBuilder<Panel>& t) {
    t.operation("show", &Panel::show).operation("hide", &Panel::hide);
}

}  // namespace battle
