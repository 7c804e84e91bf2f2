/*
 * Runs the player's side of a battle from a per-frame update: a ray from the pointer into the
 * world decides whether a press deploys the picked unit, drops the bomb or cancels it, while
 * selection mode starts a screen box instead. awake finds the scene's objects by name, start sets
 * their first state, and update gathers the knights that onGUI then tests against the box. Gold
 * and selection mode live in Shared, held by the app, so other code can reach them without an
 * instance. Unit buttons exist only after addCharacterButtons has filled in each troop's button;
 * until then the code that tints or outlines them passes them over.
 */
#include "battle/character_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/button_stats.h"
#include "battle/character.h"
#include "battle/mobile.h"
#include "battle/spot_light.h"
#include "platform/content/type_registry.h"
#include "platform/content/vector2_codec.h"
#include "platform/core/text_format.h"
#include "platform/input/input.h"
#include "platform/input/key_code_codec.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/preference_store.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/scene/scene.h"
#include "platform/scene/template.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/cursor.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/gui.h"
#include "platform/ui/image.h"
#include "platform/ui/outline.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite_codec.h"
#include "platform/ui/text.h"

namespace battle {

using namespace platform;

namespace {
constexpr Color grey{0.7f, 0.7f, 0.7f, 1};
constexpr Color loadedColor{0, 1, 1, 1};

// An empty reference is accepted, so a scene may lack any of the optional interface objects.
void setShown(const Ref<GameObject>& object, bool shown) {
    if (object) object->setActive(shown);
}

void setFirstText(GameObject& object, std::string text) {
    if (auto* t = object.getComponentInChildren<Text>(true)) t->text = std::move(text);
}

// The labels on the face of a unit button, which a touch screen shows without hovering: the unit's
// kind and what it costs. A button without them keeps only its tooltip.
void labelFace(GameObject& button, const Troop& troop) {
    // A missing child is skipped, so a button may carry either label, both or neither.
    auto set = [&](const char* child, std::string text) {
        if (Transform* t = button.transform().find(child))
            if (auto* label = t->gameObject().getComponentInChildren<Text>(true)) label->text = std::move(text);
    };
    set("Kind", troop.deployableTroops ? troop.deployableTroops.name() : std::string());
    set("Price", std::to_string(troop.troopCosts));
}

// The unit logic of a template, read from a copy that is never woken: an inactive holder keeps the
// copy's components asleep, so nothing of it joins the battle.
struct TroopFigures {
    // These zeros are what the tooltip shows when a troop has no template or its template holds no
    // Character.
    float damage = 0, lives = 0;
};
TroopFigures figuresOf(Scene& scene, const TemplateRef& troop) {
    TroopFigures f;
    if (!troop) return f;
    GameObject& holder = scene.createObject("Troop figures");
    // The holder must be switched off before the copy is made under it; the other way round, the
    // copy would wake in a live scene.
    holder.setActive(false);
    GameObject& copy = scene.instantiate(troop, &holder.transform());
    if (auto* unit = copy.getComponentInChildren<Character>(true)) f = {unit->damage, unit->lives};
    // The two numbers were copied out above, so the holder can go now and take the copy with it.
    scene.destroy(holder);
    return f;
}
}  // namespace

// An object named "Mobile" is what marks a scene as laid out for touch. The lookup is repeated on
// each call, nothing is cached.
bool CharacterManager::touchLayout() const { return bool(scene().find("Mobile")); }

// Matches components by their registered type name, so this code needs no knowledge of the class
// itself. The first match on an active object wins, and the result is empty when there is none.
Ref<GameObject> CharacterManager::settingsMenu() const {
    // The settings menu, where a scene has one, is the interface root.
    for (const auto& object : scene().objects())
        if (object->activeInHierarchy())
            for (const auto& c : object->components())
                if (c->typeInfo() && c->typeInfo()->name == "Settings") return object.get();
    return {};
}

// selectUnit stores any index it is given, so the range is checked here: -1 or troops.size() gives
// null. The pointer leads into the troops vector and must not be kept across a change to it.
const Troop* CharacterManager::picked() const {
    if (selectedUnit < 0 || std::size_t(selectedUnit) >= troops.size()) return nullptr;
    return &troops[std::size_t(selectedUnit)];
}

void CharacterManager::awake() {
    Scene& s = scene();
    characterParent = s.createObject("Characters");
    selectButton = s.find("Character selection button");
    shared(app()).target = s.find("target");
    if (!touchLayout()) {
        // Without the touch layout, dragging is off whatever value the field was given.
        mobileDragInput = false;
    } else if (mobileDragInput) {
        // When units are dragged out of their buttons there is no lasting pick to outline, so
        // selectUnit is told to skip the highlight.
        highlightSelectedButton = false;
        setShown(s.findWithTag("Mobile units button"), false);
    }
    characterList = s.find("Character buttons");
    goldText = s.find("gold text");
    addedGoldText = s.find("added gold text");
    goldWarning = s.find("gold warning");
    bombLoadingBar = s.find("Loading bar");
    bombButton = s.find("Bomb button");
    bombRange = s.find("Bomb range");
}

void CharacterManager::start() {
    setShown(shared(app()).target, false);
    Cursor::set(app(), cursorTexture, {0, 0});
    // Selection mode outlives a scene load; the scene's fresh button and the pointer must show it.
    if (shared(app()).selectionMode) {
        if (Image* image = selectButton ? selectButton->getComponent<Image>() : nullptr)
            image->color = Color::red();
        Cursor::set(app(), cursorTexture1, {0, 0});
    }
    // Unlike selection mode, gold starts afresh with each scene; what was left from the last
    // battle is overwritten.
    shared(app()).gold = startGold;
    setShown(addedGoldText, false);
    setShown(goldWarning, false);
    // The method is scheduled by its registered name, so this string must match the operation in
    // describe. The first payment comes after 1 second and the next ones 5 seconds apart.
    invokeRepeating("AddGold", 1, 5);
    setShown(bombRange, false);
    isPlacingBomb = false;
}

void CharacterManager::AddGold() {
    shared(app()).gold += 100;
    startRoutine(AddedGoldText());
}

// The label is up for 0.7 seconds, well short of the 5 seconds between payments, so timed payments
// do not overlap here.
Routine CharacterManager::AddedGoldText() {
    setShown(addedGoldText, true);
    co_await WaitForSeconds{0.7f};
    setShown(addedGoldText, false);
}

Routine CharacterManager::GoldWarning() {
    // A warning already shown is neither restarted nor lengthened.
    if (!goldWarning || goldWarning->activeSelf()) co_return;
    goldWarning->setActive(true);
    co_await WaitForSeconds{2};
    // The reference is tested again here because the object may have gone during the two seconds
    // of waiting.
    setShown(goldWarning, false);
}

void CharacterManager::update() {
    App& a = app();
    Input& input = a.input();
    int& gold = shared(a).gold;

    loadBomb();
    // Written before this frame's purchases, so a unit bought below changes the number on the next
    // frame.
    if (goldText)
        if (auto* t = goldText->getComponentInChildren<Text>(true)) t->text = std::to_string(gold);

    // Stays empty when there is no main camera or the ray meets nothing; then no unit is placed
    // and no bomb dropped.
    std::optional<RaycastHit> hit;
    if (Camera* camera = Camera::main(scene()))
        hit = a.physics().raycast(camera->screenPointToRay(input.mousePosition()));
    bool overUI = EventSystem::isPointerOverUI(a);
    bool onGround = hit && hit->gameObject && hit->gameObject->tag() == "Battle ground";
    bool touch = touchLayout();

    bool pressed = input.getMouseButtonDown(0);
    if (pressed) {
        const Troop* troop = picked();
        // The warning depends only on an unaffordable pick and a press off the interface, not on
        // what the ray hit.
        if (troop && gold < troop->troopCosts && !overUI) startRoutine(GoldWarning());
        if (hit) {
            // The price is checked here because CreateUnit only deducts it. Gold equal to the
            // price is enough: 100 gold buys a unit costing 100 and leaves 0. On a touch layout,
            // deploy mode must be on as well.
            if (onGround && !shared(a).selectionMode && !isPlacingBomb && !overUI && troop &&
                gold >= troop->troopCosts && (!touch || Mobile::shared(a).deployMode))
                CreateUnit(*hit);
            // Must follow the deployment test above. dropBomb clears isPlacingBomb, so in the
            // opposite order one press could drop the bomb and place a unit too.
            if (isPlacingBomb && !overUI)
                dropBomb(hit->point);
            else if (onGround && isPlacingBomb && overUI)
                disarmBomb();
        }
    }

    // A press that dropped or cancelled the bomb has already cleared the flag, so the indicator is
    // not shown again in that frame.
    if (hit && isPlacingBomb && !overUI) showRange(hit->point);

    Vector2 pointer = input.mousePosition();
    if (pressed && shared(a).selectionMode && !isPlacingBomb &&
        (!touch || !Mobile::shared(a).selectionModeMove)) {
        mouseDownPos = pointer;
        visible = true;
        isDown = true;
    }
    // Runs in the same frame as the press, so both corners start at the same point and the box
    // never opens from a stale corner. The release frame still records its position before the box
    // closes.
    if (isDown) {
        mouseLastPos = pointer;
        if (input.getMouseButtonUp(0)) {
            visible = false;
            isDown = false;
        }
    }

    // Gathered before the keys are handled, because deselectAll walks this list; onGUI reads it
    // later.
    knights = scene().findAllWithTag("Knight");
    if (input.getKeyDown(deselectKey)) deselectAll();
    if (input.getKeyDown("space")) selectCharacters();
    // Placed after the press handling so that a unit just bought there already counts in the tint.
    // A unit dropped from a drag below shows in it one frame later.
    greyButtons();

    // dropPreview clears canDrag, so the move on the next line leaves the destroyed preview alone.
    if (input.getMouseButtonUp(0) && mobileDragInput && canDrag) dropPreview(hit ? &*hit : nullptr);
    moveDragPreview();
}

void CharacterManager::loadBomb() {
    auto* bar = bombLoadingBar ? bombLoadingBar->getComponent<Image>() : nullptr;
    auto* armButton = bombButton ? bombButton->getComponent<Button>() : nullptr;
    // Taken before progress is added, so the frame that crosses 1 still counts as unloaded. With
    // speed 0.1 and a frame of 0.5 seconds, 0.98 becomes 1.03 with the button still off; the next
    // frame sets it to exactly 1 and turns the button on. A full load at that speed takes 10
    // seconds.
    bool loaded = bombProgress >= 1;
    if (!loaded)
        bombProgress += app().time().deltaTime() * bombLoadingSpeed;
    else
        bombProgress = 1;
    if (bar) bar->color = loaded ? loadedColor : Color::red();
    if (armButton) armButton->interactable = loaded;
    if (bar) bar->setFillAmount(bombProgress);
}

void CharacterManager::showRange(Vector3 point) {
    if (!bombRange) return;
    // Only x and z follow the pointer; the height is held at 75 however high the ground is.
    bombRange->transform().setPosition({point.x, 75, point.z});
    if (auto* light = bombRange->getComponentInChildren<SpotLight>(true)) light->spotAngle = BombRange;
    bombRange->setActive(true);
}

// Spends the bomb: progress returns to 0, so loading starts over even if nobody was hit.
void CharacterManager::dropBomb(Vector3 point) {
    if (bombExplosion) scene().instantiate(bombExplosion, point, Quaternion::identity());
    bombProgress = 0;
    isPlacingBomb = false;
    setShown(bombRange, false);
    // BombRange is a diameter. The default of 20 gives a radius of 10, and an enemy exactly 10
    // away is still hit. The distance is taken in three dimensions, so a difference in height
    // counts.
    float radius = BombRange * 0.5f;
    for (const Ref<GameObject>& enemy : scene().findAllWithTag("Enemy"))
        if (auto* unit = enemy->getComponent<Character>())
            if (Vector3::distance(enemy->transform().position(), point) <= radius) unit->lives = 0;
}

// Progress is left alone, so a cancelled bomb stays loaded and can be armed again at once.
void CharacterManager::disarmBomb() {
    isPlacingBomb = false;
    setShown(bombRange, false);
}

// Works on the list from the latest update. selectCharacters can also be called from outside
// update, when a unit may have vanished since, hence the test for empty references.
void CharacterManager::deselectAll() {
    for (const Ref<GameObject>& knight : knights) {
        if (!knight) continue;
        if (auto* unit = knight->getComponent<Character>()) {
            unit->selected = false;
            setShown(unit->selectedObject, false);
        }
    }
}

void CharacterManager::greyButtons() {
    int gold = shared(app()).gold;
    for (const Troop& troop : troops)
        if (troop.button)
            if (auto* image = troop.button->getComponent<Image>())
                image->color = gold < troop.troopCosts ? grey : Color::white();
}

// Ends the drag in every case; the preview goes whether or not a unit takes its place. Deployment
// needs an active touch, so a release of the mouse alone places nothing.
void CharacterManager::dropPreview(const RaycastHit* hit) {
    canDrag = false;
    if (dragPreview) scene().destroy(*dragPreview);
    Input& input = app().input();
    // The gold was checked when the drag began.
    if (hit && input.touchCount() > 0 && !EventSystem::isPointerOverUI(app(), input.getTouch(0).fingerId))
        CreateUnit(*hit);
}

void CharacterManager::moveDragPreview() {
    Input& input = app().input();
    if (!input.getMouseButton(0) || !canDrag || !dragPreview) return;
    if (auto* rt = dragPreview->getComponent<RectTransform>()) {
        Vector2 p = input.mousePosition();
        rt->setPosition({p.x, p.y, 0});
    }
    // The picture disappears while the finger is over the interface, where letting go would deploy
    // nothing.
    if (auto* image = dragPreview->getComponent<Image>())
        image->enabled =
            !(input.touchCount() > 0 && EventSystem::isPointerOverUI(app(), input.getTouch(0).fingerId));
}

// Callers must have checked the price. An invalid pick or a troop without a template returns
// before any gold is taken.
void CharacterManager::CreateUnit(const RaycastHit& hit) {
    const Troop* troop = picked();
    if (!troop || !troop->deployableTroops) return;
    // The template's own rotation, at the hit point.
    Quaternion rotation = troop->deployableTroops->root().rotation.value_or(Quaternion::identity());
    GameObject& unit = scene().instantiate(troop->deployableTroops, hit.point, rotation);
    // The effect is turned to look along the surface normal, so on a slope it points away from the
    // slope and not straight up.
    if (newUnitEffect) scene().instantiate(newUnitEffect, hit.point, Quaternion::lookRotation(hit.normal));
    if (characterParent) unit.transform().setParent(&characterParent->transform());
    shared(app()).gold -= troop->troopCosts;
    // Comes last, when the new unit already stands in the scene under its parent.
    Character::retargetAll(app(), nullptr);
}

void CharacterManager::onGUI() {
    if (!visible) return;
    float h = float(app().screen().height());
    // Pointer coordinates count y upwards from the bottom, the interface downwards from the top.
    // On a screen 600 high, a drag between (300, 400) and (100, 150) gives x 100, y 600 - 400 =
    // 200, width 200 and height 250. Taking minimum and maximum lets the player drag in any
    // direction.
    Rect box{std::min(mouseDownPos.x, mouseLastPos.x), h - std::max(mouseDownPos.y, mouseLastPos.y),
             std::abs(mouseDownPos.x - mouseLastPos.x), std::abs(mouseDownPos.y - mouseLastPos.y)};
    GUI::box(app(), box, rectangleStyle);
    Camera* camera = Camera::main(scene());
    // Without a camera the box is still drawn but selects nobody.
    if (!camera) return;
    for (const Ref<GameObject>& knight : knights) {
        if (!knight) continue;
        Vector3 s = camera->worldToScreenPoint(knight->transform().position());
        // A point behind the camera has a depth of zero or less and could still project into the
        // box, so it is ruled out first. The y is flipped to match the box.
        if (s.z <= 0 || !box.contains({s.x, h - s.y})) continue;
        if (auto* unit = knight->getComponent<Character>()) {
            // Selection only adds: a unit the shrinking box no longer covers stays selected until
            // deselectAll runs.
            unit->selected = true;
            setShown(unit->selectedObject, true);
        }
    }
}

void CharacterManager::selectCharacters() {
    App& a = app();
    // Flips the shared flag and keeps the new value, so the rest of the method acts on the mode
    // being entered.
    bool on = shared(a).selectionMode = !shared(a).selectionMode;
    Image* buttonImage = selectButton ? selectButton->getComponent<Image>() : nullptr;
    Ref<GameObject> mobile = scene().find("Mobile");
    if (on) {
        if (buttonImage) buttonImage->color = Color::red();
        Cursor::set(a, cursorTexture1, {0, 0});
        if (mobile) {
            // The call is a toggle, so it is made only when deploy mode is on; otherwise it would
            // switch it on.
            if (Mobile::shared(a).deployMode)
                if (auto* touch = mobile->getComponent<Mobile>()) touch->toggleDeployMode();
            Mobile::shared(a).camEnabled = false;
        }
    } else {
        if (buttonImage) buttonImage->color = Color::white();
        Cursor::set(a, cursorTexture, {0, 0});
        // Leaving the mode also drops the selection and hides the move-order marker.
        deselectAll();
        setShown(shared(a).target, false);
        if (mobile) Mobile::shared(a).camEnabled = true;
    }
}

// Records the pick and, with drag input on, lifts a preview copy off the button. The pick stands
// even when no drag can start, for example for lack of gold or while the bomb is being placed.
void CharacterManager::selectUnit(int unit) {
    if (highlightSelectedButton) {
        // Every outline is cleared first, so at most one button is highlighted. An index out of
        // range leaves them all dark.
        for (const Troop& troop : troops)
            if (troop.button)
                if (auto* outline = troop.button->getComponent<Outline>()) outline->enabled = false;
        if (unit >= 0 && std::size_t(unit) < troops.size() && troops[std::size_t(unit)].button)
            if (auto* outline = troops[std::size_t(unit)].button->getComponent<Outline>())
                outline->enabled = true;
    }
    selectedUnit = unit;

    const Troop* troop = picked();
    if (!mobileDragInput || isPlacingBomb || !troop || !troop->button || !button ||
        shared(app()).gold < troop->troopCosts)
        return;
    auto* original = troop->button->getComponent<RectTransform>();
    const Canvas* canvas = original ? original->canvas() : nullptr;
    if (!canvas) return;
    Transform* root = &canvas->gameObject().transform();
    // An active settings menu takes the place of the canvas as the preview's parent.
    if (Ref<GameObject> menu = settingsMenu()) root = &menu->transform();
    GameObject& copy = scene().instantiate(button, root);
    copy.setName(troop->button->name());
    if (auto* image = copy.getComponent<Image>()) image->sprite = troop->buttonImage;
    if (auto* text = troop->button->getComponentInChildren<Text>(true)) setFirstText(copy, text->text);
    labelFace(copy, *troop);
    if (auto* rt = copy.getComponent<RectTransform>()) {
        Rect onScreen = original->screenRect();
        float scale = canvas->scale() > 0 ? canvas->scale() : 1;
        // The screen rectangle is in pixels while the size is in canvas units. A button 200 pixels
        // wide on a canvas of scale 2 gets a size of 100. A scale of zero or less counts as 1,
        // which avoids dividing by zero.
        rt->setSize(originalPreviewSize ? Vector2{onScreen.width / scale, onScreen.height / scale}
                                        : Vector2{float(dragPreviewSize), float(dragPreviewSize)});
        rt->setPosition(original->position());
    }
    if (auto* stats = copy.getComponent<buttonStats>()) scene().destroy(*stats);
    // The copy under the finger must not count as interface, or no drop would ever land.
    for (Graphic* g : copy.getComponentsInChildren<Graphic>(true)) g->raycastTarget = false;
    dragPreview = copy;
    // Set after every early return, so a drag is under way only once a preview has been made.
    canDrag = true;
}

void CharacterManager::addCharacterButtons() {
    if (!characterList || !button) return;
    // Locks apply only in scenes with a "Unit shop" object; elsewhere every troop gets a button.
    bool shop = bool(scene().find("Unit shop"));
    for (std::size_t i = 0; i < troops.size(); ++i) {
        Troop& troop = troops[i];
        // The first troop needs no purchase. The others look for the value 1 under a key made from
        // the index, such as "unit2" for the third.
        bool unlocked = i == 0 || app().prefs().getInt(concat("unit", i)) == 1;
        if (shop && !unlocked) continue;
        GameObject& copy = scene().instantiate(button, &characterList->transform());
        if (auto* outline = copy.getComponent<Outline>()) {
            outline->effectColor = buttonHighlight;
            // Matches selectedUnit, which starts at 0.
            outline->enabled = i == 0 && highlightSelectedButton;
        }
        if (auto* image = copy.getComponent<Image>()) image->sprite = troop.buttonImage;
        // The name is the index into troops, not the place in the list: with troop 1 locked, the
        // buttons are called "0" and "2".
        copy.setName(std::to_string(i));
        TroopFigures f = figuresOf(scene(), troop.deployableTroops);
        setFirstText(copy,
                     concat("Price: ", troop.troopCosts, "\nDamage: ", f.damage, "\nLives: ", f.lives));
        labelFace(copy, troop);
        troop.button = copy;
    }
}

// Arming does not test the loading progress; loadBomb keeps the bomb button unusable until the
// bomb is ready.
void CharacterManager::placeBomb() { isPlacingBomb = true; }

// The strings are the names by which members are looked up, so renaming "AddGold" here also means
// changing the call in start. Private state such as the drag and bomb flags is registered as well.
void CharacterManager::describe(TypeBuilder<CharacterManager>& t) {
    t.field("startGold", &CharacterManager::startGold)
        .field("rectangleStyle", &CharacterManager::rectangleStyle)
        .field("newUnitEffect", &CharacterManager::newUnitEffect)
        .field("cursorTexture", &CharacterManager::cursorTexture)
        .field("cursorTexture1", &CharacterManager::cursorTexture1)
        .field("highlightSelectedButton", &CharacterManager::highlightSelectedButton)
        .field("buttonHighlight", &CharacterManager::buttonHighlight)
        .field("button", &CharacterManager::button)
        .field("bombLoadingSpeed", &CharacterManager::bombLoadingSpeed)
        .field("BombRange", &CharacterManager::BombRange)
        .field("bombExplosion", &CharacterManager::bombExplosion)
        .field("deselectKey", &CharacterManager::deselectKey)
        .field("mobileDragInput", &CharacterManager::mobileDragInput)
        .field("originalPreviewSize", &CharacterManager::originalPreviewSize)
        .field("dragPreviewSize", &CharacterManager::dragPreviewSize)
        .field("troops", &CharacterManager::troops)
        .field("mouseDownPos", &CharacterManager::mouseDownPos)
        .field("mouseLastPos", &CharacterManager::mouseLastPos)
        .field("visible", &CharacterManager::visible)
        .field("isDown", &CharacterManager::isDown)
        .field("knights", &CharacterManager::knights)
        .field("selectedUnit", &CharacterManager::selectedUnit)
        .field("goldText", &CharacterManager::goldText)
        .field("goldWarning", &CharacterManager::goldWarning)
        .field("addedGoldText", &CharacterManager::addedGoldText)
        .field("characterList", &CharacterManager::characterList)
        .field("characterParent", &CharacterManager::characterParent)
        .field("selectButton", &CharacterManager::selectButton)
        .field("bombLoadingBar", &CharacterManager::bombLoadingBar)
        .field("bombButton", &CharacterManager::bombButton)
        .field("bombProgress", &CharacterManager::bombProgress)
        .field("isPlacingBomb", &CharacterManager::isPlacingBomb)
        .field("bombRange", &CharacterManager::bombRange)
        .field("canDrag", &CharacterManager::canDrag)
        .field("dragPreview", &CharacterManager::dragPreview)
        .operation("AddGold", &CharacterManager::AddGold)
        .operation("AddedGoldText", &CharacterManager::AddedGoldText)
        .operation("GoldWarning", &CharacterManager::GoldWarning)
        .operation("selectCharacters", &CharacterManager::selectCharacters)
        .operation("selectUnit", &CharacterManager::selectUnit)
        .operation("addCharacterButtons", &CharacterManager::addCharacterButtons)
        .operation("placeBomb", &CharacterManager::placeBomb);
}

// Registered apart from the manager because this state belongs to the app and not to one manager.
void CharacterManager::Shared::describe(TypeBuilder<Shared>& t) {
    t.field("gold", &Shared::gold)
        .field("selectionMode", &Shared::selectionMode)
        .field("target", &Shared::target)
        .field("clickedPos", &Shared::clickedPos);
}

}  // namespace battle
