/*
 * Toggles a unit button's stats panel from pointer events and passes a press on to the character
 * manager. start finds both and must run first; without a panel or a manager the matching part
 * does nothing.
 */
#include "battle/button_stats.h"

#include "battle/character_manager.h"
#include "platform/content/type_registry.h"
#include "platform/core/text_format.h"
#include "platform/scene/scene.h"

namespace battle {

using namespace platform;

void buttonStats::start() {
    if (Transform* child = transform().find("Stats")) stats = &child->gameObject();
    showStats(false);
    // A button that does not select needs no manager, so the scene search is skipped.
    if (selectUnitOnClick) manager = scene().findObjectOfType<CharacterManager>();
}

void buttonStats::showStats(bool shown) {
    if (stats) stats->setActive(shown);
}

void buttonStats::onPointerEnter(const PointerEventData&) { showStats(true); }

void buttonStats::onPointerExit(const PointerEventData&) { showStats(false); }

void buttonStats::onPointerUp(const PointerEventData&) { showStats(false); }

void buttonStats::onPointerDown(const PointerEventData&) {
    // Pressing hides the panel on every such button, and it stays hidden until the pointer enters
    // again.
    showStats(false);
    if (!selectUnitOnClick || !manager) return;
    // A button whose name is not a troop number picks nothing.
    if (auto unit = parseInt(gameObject().name())) manager->selectUnit(*unit);
}

void buttonStats::describe(TypeBuilder<buttonStats>& t) {
    t.field("selectUnitOnClick", &buttonStats::selectUnitOnClick)
        .field("stats", &buttonStats::stats)
        .field("manager", &buttonStats::manager);
}

}  // namespace battle
