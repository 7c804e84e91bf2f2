#pragma once

#include <vector>

#include "battle/troop.h"
#include "platform/app/app.h"
#include "platform/core/color.h"
#include "platform/core/vector2.h"
#include "platform/core/vector3.h"
#include "platform/input/key_code.h"
#include "platform/physics/raycast_hit.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"
#include "platform/scene/template_ref.h"
#include "platform/time/routine.h"
#include "platform/ui/gui_style.h"
#include "platform/ui/sprite.h"

namespace platform {
template <class T>
class TypeBuilder;
}

namespace battle {

// The player's commander: gold, the unit buttons, deployment by press or by dragging a button, the
// selection box and the bomb. The player's units are gathered by tag anew every frame, and the
// selection box tests every one of them in each GUI pass while it is drawn.
class CharacterManager : public platform::Behaviour {
public:
    struct Shared {
        int gold = 0;
        bool selectionMode = false;
        // The move-order marker.
        platform::Ref<platform::GameObject> target;
        platform::Vector3 clickedPos;

        static void describe(platform::TypeBuilder<Shared>& t);
    };
    static Shared& shared(platform::App& app) { return app.shared<Shared>(); }

    int startGold = 0;
    platform::GUIStyle rectangleStyle;
    platform::TemplateRef newUnitEffect;
    platform::Sprite cursorTexture;
    platform::Sprite cursorTexture1;
    bool highlightSelectedButton = true;
    platform::Color buttonHighlight = platform::Color::white();
    platform::TemplateRef button;
    // Part of a bomb loaded per second of game time.
    float bombLoadingSpeed = 0.1f;
    // Cone of the range indicator in degrees, and the diameter of the kill zone in metres.
    float BombRange = 20;
    platform::TemplateRef bombExplosion;
    platform::KeyCode deselectKey = platform::KeyCode::Escape;
    bool mobileDragInput = false;
    bool originalPreviewSize = true;
    int dragPreviewSize = 100;
    std::vector<Troop> troops;

    void awake() override;
    void start() override;
    void update() override;
    void onGUI() override;

    void AddGold();
    platform::Routine AddedGoldText();
    platform::Routine GoldWarning();
    void CreateUnit(const platform::RaycastHit& hit);
    void selectCharacters();
    void selectUnit(int unit);
    void addCharacterButtons();
    void placeBomb();

    int selectedTroop() const { return selectedUnit; }
    float bombLoaded() const { return bombProgress; }
    bool bombArmed() const { return isPlacingBomb; }
    bool boxVisible() const { return visible; }
    bool dragging() const { return canDrag; }
    platform::Ref<platform::GameObject> preview() const { return dragPreview; }

    static void describe(platform::TypeBuilder<CharacterManager>& t);

private:
    const Troop* picked() const;
    void loadBomb();
    void dropBomb(platform::Vector3 point);
    void disarmBomb();
    void showRange(platform::Vector3 point);
    void deselectAll();
    void greyButtons();
    void dropPreview(const platform::RaycastHit* hit);
    void moveDragPreview();
    bool touchLayout() const;
    platform::Ref<platform::GameObject> settingsMenu() const;

    platform::Vector2 mouseDownPos, mouseLastPos;
    bool visible = false;
    bool isDown = false;
    std::vector<platform::Ref<platform::GameObject>> knights;
    int selectedUnit = 0;
    platform::Ref<platform::GameObject> goldText, goldWarning, addedGoldText, characterList, characterParent,
        selectButton, bombLoadingBar, bombButton;
    float bombProgress = 0;
    bool isPlacingBomb = false;
    platform::Ref<platform::GameObject> bombRange;
    bool canDrag = false;
    platform::Ref<platform::GameObject> dragPreview;
};

}  // namespace battle
