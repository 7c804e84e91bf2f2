// The castle controller's local input step: gold, character buttons, deployment, the bomb and move
// orders; and the master client's handling of the client's requests.
#include <cmath>

#include "battle/mobile_multiplayer_shared.h"
#include "duel/box_select_units.h"
#include "duel/castle_multiplayer.h"
#include "duel/game_ui.h"
#include "duel/mobile_multiplayer.h"
#include "duel/unit.h"
#include "platform/app/app.h"
#include "platform/content/content.h"
#include "platform/content/content_error.h"
#include "platform/content/type_registry.h"
#include "platform/core/log.h"
#include "platform/core/text_format.h"
#include "platform/input/input.h"
#include "platform/net/network_view.h"
#include "platform/net/service.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/scene/scene.h"
#include "platform/scene/template.h"
#include "platform/scene/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/outline.h"
#include "platform/ui/text.h"

namespace duel {

using namespace platform;

namespace {

constexpr Color poorColor{0.7f, 0.7f, 0.7f, 1};
constexpr Color richColor{1, 1, 1, 1};
constexpr Color loadingColor{1, 0, 0, 1};
constexpr Color loadedColor{0, 1, 1, 1};
constexpr Color selectionOnColor{1, 0, 0, 1};
constexpr Color selectionOffColor{1, 1, 1, 1};
constexpr float spawnHeight = 0.25f;
constexpr float spawnTurn = -90;
// Half the width of the middle strip, which belongs to neither player.
constexpr float middleStrip = 2;
// The range marker hangs at this fixed height over the field; UpdateBombRange moves it in x and z
// and takes no height from the ground below.
constexpr float bombMarkerHeight = 75;
constexpr float shortTapSeconds = 0.3f;
const char* const groundTag = "Battle ground";
const char* const mobileLayoutObject = "Mobile multiplayer";

// Compares by squared distance over all four channels, so colours less than about 0.00001 apart
// count as equal and rounding does not make them differ.
bool sameColor(Color a, Color b) {
    float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

// Recognises the zero vector by which MousePositionInWorld reports that the pointer is on nothing
// that counts.
bool isZero(Vector3 v) { return v.sqrMagnitude() < 1e-10f; }

void show(const Ref<GameObject>& object, bool shown) {
    if (object) object->setActive(shown);
}

bool shown(const Ref<GameObject>& object) { return object && object->activeSelf(); }

// The Unit of a template, read from a copy kept asleep under an inactive holder.
struct UnitFigures {
    float damage = 0, health = 0;
};
UnitFigures figuresOf(Scene& scene, const TemplateRef& tmpl) {
    UnitFigures f;
    if (!tmpl) return f;
    GameObject& holder = scene.createObject("Unit figures");
    // The holder has to be inactive before the copy is made under it; otherwise the copied unit
    // would wake in the running battle.
    holder.setActive(false);
    GameObject& copy = scene.instantiate(tmpl, &holder.transform());
    // Both figures stay 0 if the template is empty or holds no Unit, so the button text still gets
    // numbers.
    if (auto* unit = copy.getComponentInChildren<Unit>(true)) f = {unit->damage, unit->health};
    scene.destroyNow(holder);
    return f;
}

// Without a main camera there is no ray to cast, and callers get the same empty result as for a
// miss. The ray takes no account of the UI; TrySpawn and CanSpawn ask EventSystem about that
// themselves.
std::optional<RaycastHit> pointerHit(App& app) {
    Camera* camera = Camera::main(app.scene());
    if (!camera) return std::nullopt;
    return app.physics().raycast(camera->screenPointToRay(app.input().mousePosition()));
}

}  // namespace

// The layout is recognised by an object of this name in the scene, looked up afresh on each call.
bool CastleMultiplayer::mobileLayout() const { return bool(scene().find(mobileLayoutObject)); }

// One frame of the owner's input. A press goes either to TrySpawn or to moveOrder, not to both;
// the label, the bomb, the gold display and the keys follow whatever the press did.
void CastleMultiplayer::CastleUpdate() {
    Input& input = app().input();
    bool primary = input.getMouseButtonDown(0);
    bool mobile = mobileLayout();
    auto& touch = battle::MobileMultiplayerShared::shared(app());
    // Without the mobile layout the primary button goes to TrySpawn even in selection mode, where
    // CanSpawn turns it down, and the secondary button gives move orders. With the mobile layout,
    // selectionModeMove hands the primary press to moveOrder instead, provided box selection is
    // on.
    if (primary && (!mobile || !touch.selectionModeMove))
        TrySpawn();
    else if ((input.getMouseButtonDown(1) || primary) && boxSelection && boxSelection->enabled)
        moveOrder();
    CheckSelectionModeLabel();
    // Loading rests while the range marker is up. A bomb dropped earlier in this frame has already
    // hidden the marker, so loading starts again at once.
    if (gameUI && shown(gameUI->bombRange))
        UpdateBombRange();
    else
        loadBomb();
    showGold();
    // If both keys go down in the same frame, the toggle wins.
    if (toggleSelectionMode != KeyCode::None && input.getKeyDown(toggleSelectionMode))
        ChangeSelectionMode();
    else if (clearSelection != KeyCode::None && input.getKeyDown(clearSelection))
        ClearSelection();
}

// Progress runs from 0 to 1, and bombLoadingSpeed is the share gained per second: at 0.1 a bomb
// takes 10 seconds. The colour of the bar also serves as state, since the change to loadedColor
// marks the first frame after loading is complete.
void CastleMultiplayer::loadBomb() {
    Image* bar = gameUI ? gameUI->bombLoadingBar.get() : nullptr;
    if (bombProgress < 1) {
        bombProgress += app().time().deltaTime() * bombLoadingSpeed;
        if (bar && !sameColor(bar->color, loadingColor)) bar->color = loadingColor;
    } else if (bar && !sameColor(bar->color, loadedColor)) {
        // The last step can overshoot, say from 0.98 to 1.03. The next frame brings it back to
        // exactly 1 and recolours the bar, after which nothing changes until SpawnBombMaster sets
        // it to 0.
        bombProgress = 1;
        bar->color = loadedColor;
    } else if (!bar) {
        bombProgress = 1;
    }
    if (bar) bar->setFillAmount(bombProgress);
}

void CastleMultiplayer::showGold() {
    if (!gameUI) return;
    // A maxGold of 0 gives an empty bar instead of a division by zero.
    if (Image* bar = gameUI->goldBar.get()) bar->setFillAmount(maxGold > 0 ? gold / maxGold : 0);
    if (Text* text = gameUI->goldText.get()) text->text = formatNumber(gold);
}

// Builds one button per troop, in list order. The button's name carries the troop's index: the
// click handler parses it back and passes it to SelectUnit, so renaming a button changes or
// disables what it selects.
void CastleMultiplayer::AddCharacterButtons() {
    if (!gameUI || !gameUI->button || !gameUI->characterList) return;
    // The handler lives with the button and may outlast this controller, so it captures a Ref it
    // can test, not a bare pointer.
    Ref<CastleMultiplayer> self = this;
    for (std::size_t i = 0; i < troops.size(); ++i) {
        // Taken by reference because the finished button is stored in the troop at the end of the
        // loop; SelectUnit finds the outlines through it.
        battle::Troop& troop = troops[i];
        GameObject& button = scene().instantiate(gameUI->button, &gameUI->characterList->transform());
        if (auto* outline = button.getComponent<Outline>()) {
            outline->effectColor = buttonHighlight;
            // The first button starts highlighted to match selectedUnit, which starts at 0.
            outline->enabled = i == 0 && highlightSelectedButton;
        }
        if (auto* image = button.getComponent<Image>()) image->sprite = troop.buttonImage;
        button.setName(std::to_string(i));
        if (auto* clickable = button.getComponent<Button>()) {
            Ref<GameObject> buttonObject = button;
            clickable->onClick.addListener([self, buttonObject] {
                if (!self || !buttonObject) return;
                if (std::optional<int> index = parseInt(buttonObject->name())) self->SelectUnit(*index);
            });
        }
        UnitFigures f = figuresOf(scene(), troop.deployableTroops);
        if (auto* text = button.getComponentInChildren<Text>(true))
            text->text = concat("Price: ", troop.troopCosts, "\n Damage: ", f.damage, "\n Health: ", f.health);
        troop.button = button;
    }
}

void CastleMultiplayer::SelectUnit(int unit) {
    // A click handler only ever names a button of this list; anything else changes nothing.
    if (unit < 0 || std::size_t(unit) >= troops.size()) return;
    // All outlines go off before the chosen one goes on, so at most one button is lit. With
    // highlighting off, the choice below still takes effect.
    if (highlightSelectedButton) {
        for (const battle::Troop& troop : troops)
            if (troop.button)
                if (auto* outline = troop.button->getComponent<Outline>()) outline->enabled = false;
        if (const Ref<GameObject>& chosen = troops[std::size_t(unit)].button)
            if (auto* outline = chosen->getComponent<Outline>()) outline->enabled = true;
    }
    selectedUnit = unit;
}

// Handles a press on the field. It deploys the selected troop if the press is on the ground and
// CanSpawn agrees; otherwise, if the range marker is up, it drops the bomb or puts the marker
// away. CanSpawn refuses while the marker shows, so one press cannot do both.
void CastleMultiplayer::TrySpawn() {
    std::optional<RaycastHit> hit = pointerHit(app());
    bool onGround = hit && hit->gameObject && hit->gameObject->tag() == groundTag;
    if (onGround && CanSpawn(hit->point.x)) {
        if (selectedUnit < 0 || std::size_t(selectedUnit) >= troops.size()) return;
        const battle::Troop& troop = troops[std::size_t(selectedUnit)];
        // Gold equal to the price is enough: with 50 gold a troop for 50 is bought, while with 49
        // the warning shows and nothing is spent.
        if (gold < float(troop.troopCosts)) {
            startRoutine(GoldWarning());
            return;
        }
        // The circle is created in the local scene and not through the network, so it appears on
        // this device alone.
        if (spawnCircle) scene().instantiate(spawnCircle, hit->point, Quaternion::identity());
        Vector3 p = hit->point + Vector3::up() * spawnHeight;
        if (master) {
            SpawnUnit(p, true, selectedUnit);
        } else if (net::NetworkView* v = view(); v && v->id() != 0) {
            // Position and index are merely a request. The master client checks both in
            // ClientSpawn before it creates a unit.
            v->rpc("ClientSpawn", net::RpcTarget::MasterClient, {Value(p), Value(selectedUnit)});
        }
        // The client pays here without waiting for an answer; the master client charges its own
        // ledger separately.
        gold -= float(troop.troopCosts);
        UpdateUnitButtons();
        return;
    }
    if (!gameUI || !shown(gameUI->bombRange)) return;
    if (EventSystem::isPointerOverUI(app())) {
        // A press on the UI puts the marker away without using up the bomb. In the mobile layout
        // the marker stays up.
        if (!mobileLayout()) show(gameUI->bombRange, false);
    } else if (hit && hit->gameObject && CompareTag(hit->gameObject->tag())) {
        SpawnBombMaster(hit->point);
    }
}

// Tests the modes and the UI first and the side last, because a refusal for the wrong side also
// starts a warning. That warning should answer a real attempt to deploy, not a press on a button
// or in another mode.
bool CastleMultiplayer::CanSpawn(float xPos) {
    if (boxSelection && boxSelection->enabled) return false;
    if (gameUI && shown(gameUI->bombRange)) return false;
    if (EventSystem::isPointerOverUI(app())) return false;
    if (mobileLayout() && !battle::MobileMultiplayerShared::shared(app()).deployMode) return false;
    if (!ownHalfOnly) return true;
    float c = transform().position().x;
    // With the castle at x = -20, a press at -2 is allowed and one at -1.9 is refused; a castle on
    // the positive side mirrors this. A castle at exactly 0 has no side, so every x passes.
    bool allowed = c < 0 ? xPos <= -middleStrip : c > 0 ? xPos >= middleStrip : true;
    if (allowed) return true;
    startRoutine(EnemySide(c < 0 ? 1 : 0));
    return false;
}

Routine CastleMultiplayer::EnemySide(int side) {
    if (!gameUI || side < 0 || std::size_t(side) >= gameUI->wrongSideWarnings.size()) co_return;
    // The routine keeps its own Ref across the wait, and show tests it again, in case the warning
    // is gone by then.
    Ref<GameObject> warning = gameUI->wrongSideWarnings[std::size_t(side)];
    show(warning, true);
    co_await WaitForSeconds{1};
    show(warning, false);
}

Routine CastleMultiplayer::GoldWarning() {
    // One that shows already is neither restarted nor lengthened.
    if (!gameUI || !gameUI->goldWarning || gameUI->goldWarning->activeSelf()) co_return;
    Ref<GameObject> warning = gameUI->goldWarning;
    show(warning, true);
    co_await WaitForSeconds{2};
    show(warning, false);
}

// Creates a unit for either player, on the master client alone. The index -1 stands for the
// skeleton; any other index outside the troop list creates nothing.
void CastleMultiplayer::SpawnUnit(Vector3 position, bool masterClient, int selected) {
    if (!master) return;
    const TemplateRef* tmpl = nullptr;
    if (selected == -1)
        tmpl = &skeleton;
    else if (selected >= 0 && std::size_t(selected) < troops.size())
        tmpl = &troops[std::size_t(selected)].deployableTroops;
    if (!tmpl || !*tmpl) return;
    // Units face a quarter turn from the castle whose controller runs this. A client's request
    // runs on the copy of the client's castle, so its units take their direction from that castle.
    Quaternion rotation = transform().rotation() * Quaternion::angleAxis(spawnTurn, Vector3::up());
    net::Service& net = app().network();
    Ref<GameObject> unit = net.instantiate(tmpl->name(), position, rotation);
    if (spawnEffect) net.instantiate(spawnEffect.name(), position, Quaternion::identity());
    if (!unit) return;
    if (masterClient)
        if (auto* logic = unit->getComponent<Unit>()) logic->local = true;
}

// Gate for the requests a client sends. It opens only on the master client, on a castle the master
// client does not own, between initialization and the end of the battle; a request that comes too
// early or too late is logged and dropped.
bool CastleMultiplayer::takesRequest(const char* operation) {
    if (master && !owned() && initialized && !battleEnded) return true;
    app().log().write(concat(operation, " refused: the battle is not running on the master client's copy of \"",
                             gameObject().name(), "\""));
    return false;
}

// Mirrors the test in CanSpawn from the other player's view: with the master client's castle at x
// = -20, the client may deploy from x = 2 upwards. Without an own castle, or with one at 0, every
// x passes.
bool CastleMultiplayer::onClientSide(float x) const {
    GameObject* own = shared(app()).LocalCastle.get();
    float c = own ? own->transform().position().x : 0;
    return c < 0 ? x >= middleStrip : c > 0 ? x <= -middleStrip : true;
}

void CastleMultiplayer::ClientSpawn(Vector3 position, int selected) {
    if (!takesRequest("ClientSpawn")) return;
    Log& log = app().log();
    // This also turns away -1, which SpawnUnit would take as the skeleton, and it has to come
    // before the price is read from the list.
    if (selected < 0 || std::size_t(selected) >= troops.size()) {
        log.write(concat("ClientSpawn refused: troop ", selected, " of ", int(troops.size())));
        return;
    }
    if (ownHalfOnly && !onClientSide(position.x)) {
        log.write(concat("ClientSpawn refused: x ", position.x, " is not on the client's side"));
        return;
    }
    int price = troops[std::size_t(selected)].troopCosts;
    // Spending comes last because it changes the ledger: a request refused for its index or its
    // side costs the client nothing.
    if (!ledger.spend(app().time().time(), price)) {
        log.write(concat("ClientSpawn refused: price ", price, ", the client has ",
                         ledger.gold(app().time().time())));
        return;
    }
    SpawnUnit(position, false, selected);
}

// Accepts the ground and the units of both players, which are the things a bomb may be aimed at.
bool CastleMultiplayer::CompareTag(std::string tag) {
    return tag == groundTag || tag == clientUnit || tag == masterClientUnit;
}

// Bomb aiming passes false, so the marker can also follow units; move orders pass true, so a press
// on a unit gives no target.
Vector3 CastleMultiplayer::MousePositionInWorld(bool groundOnly) {
    std::optional<RaycastHit> hit = pointerHit(app());
    if (!hit || !hit->gameObject) return Vector3::zero();
    const std::string& tag = hit->gameObject->tag();
    if (!CompareTag(tag) || (groundOnly && tag != groundTag)) return Vector3::zero();
    return hit->point;
}

// Showing the marker is what arms the bomb: while it is visible CanSpawn refuses, loading rests,
// and the next press that TrySpawn handles drops the bomb or cancels it.
void CastleMultiplayer::PlaceBomb() {
    if (bombProgress >= 1 && gameUI) show(gameUI->bombRange, true);
}

void CastleMultiplayer::UpdateBombRange() {
    Vector3 p = MousePositionInWorld(false);
    // With the pointer off the field the marker keeps its last place.
    if (isZero(p) || !gameUI || !gameUI->bombRange) return;
    gameUI->bombRange->transform().setPosition({p.x, bombMarkerHeight, p.z});
}

// Runs on the device of the player who drops the bomb, whether master client or not. It restarts
// loading and hides the marker at once; then the master client sets off the bomb itself, and the
// client asks for it through BombRPC.
void CastleMultiplayer::SpawnBombMaster(Vector3 position) {
    bombProgress = 0;
    if (gameUI) show(gameUI->bombRange, false);
    if (master)
        SpawnBomb(position, clientUnit);
    else if (net::NetworkView* v = view(); v && v->id() != 0)
        v->rpc("BombRPC", net::RpcTarget::MasterClient, {Value(position)});
}

void CastleMultiplayer::BombRPC(Vector3 position) {
    if (!takesRequest("BombRPC")) return;
    // The client's bombProgress is not consulted; the ledger judges by the master client's own
    // clock.
    if (!ledger.bomb(app().time().time())) {
        app().log().write("BombRPC refused: the client's bomb cannot have loaded since its last");
        return;
    }
    // The client threw this bomb, so it strikes the master client's units; SpawnBombMaster passes
    // the opposite tag for the master client's own.
    SpawnBomb(position, masterClientUnit);
}

void CastleMultiplayer::SpawnBomb(Vector3 spawnPosition, std::string targetTag) {
    if (!master) return;
    if (bombExplosion) app().network().instantiate(bombExplosion.name(), spawnPosition, Quaternion::identity());
    // bombRange is a diameter: at 10, a unit 5 away dies and one 5.1 away lives. The distance
    // includes height, and units of the other tag are left alone.
    float radius = bombRange * 0.5f;
    for (const Ref<GameObject>& target : scene().findAllWithTag(targetTag)) {
        if (Vector3::distance(target->transform().position(), spawnPosition) > radius) continue;
        if (auto* unit = target->getComponent<Unit>()) unit->Die();
    }
}

void CastleMultiplayer::moveOrder() {
    if (!gameUI) return;
    if (gameUI->boxSelectTarget && !gameUI->boxSelectTarget->activeSelf()) show(gameUI->boxSelectTarget, true);
    // Only a point on the ground gives an order; otherwise the target marker stays where it was
    // and the units keep their old target.
    Vector3 t = MousePositionInWorld(true);
    if (isZero(t)) return;
    if (gameUI->boxSelectTarget) gameUI->boxSelectTarget->transform().setPosition(t);
    std::vector<Unit*> units = SelectedUnits();
    if (master) {
        MoveSelected(t, units);
        return;
    }
    // Pointers mean nothing on the other device, so the client names its units by network view id.
    // A selected unit without a view is left out.
    std::vector<std::int32_t> ids;
    for (Unit* unit : units)
        if (auto* unitView = unit->getComponent<net::NetworkView>()) ids.push_back(unitView->id());
    if (net::NetworkView* v = view(); v && v->id() != 0)
        v->rpc("MoveSelectedRPC", net::RpcTarget::MasterClient, {Value(t), Value(std::move(ids))});
}

std::vector<Unit*> CastleMultiplayer::SelectedUnits() {
    std::vector<Unit*> out;
    for (Unit* unit : scene().findObjectsOfType<Unit>())
        if (unit->selected) out.push_back(unit);
    return out;
}

void CastleMultiplayer::MoveSelected(Vector3 targetPosition, const std::vector<Unit*>& units) {
    // Every unit gets the same point; this just records it, and the moving is up to the unit.
    for (Unit* unit : units) unit->clickedPosition = targetPosition;
}

void CastleMultiplayer::MoveSelectedRPC(Vector3 targetPosition, std::vector<std::int32_t> ids) {
    if (!takesRequest("MoveSelectedRPC")) return;
    std::vector<Unit*> units;
    for (std::int32_t id : ids) {
        // A unit that died on the way is no longer there; the others still go.
        net::NetworkView* unitView = app().network().findView(id);
        Unit* unit = unitView ? unitView->getComponent<Unit>() : nullptr;
        if (!unit) continue;
        // Each id is judged on its own: a unit of the master client is logged and skipped, while
        // the rest of the order is still carried out.
        if (unit->belongsToMaster()) {
            app().log().write(concat("MoveSelectedRPC refused for view ", id, ": not a unit of the client"));
            continue;
        }
        units.push_back(unit);
    }
    MoveSelected(targetPosition, units);
}

void CastleMultiplayer::ClearSelection() {
    // Only the selection flag is dropped; a target given earlier stays in clickedPosition.
    for (Unit* unit : scene().findObjectsOfType<Unit>()) unit->selected = false;
}

// Flips box selection and lets selectionMode, the button colour and the mobile settings follow it.
// Without a box selection component nothing changes, so selectionMode cannot drift from what is
// enabled.
void CastleMultiplayer::ChangeSelectionMode() {
    if (!boxSelection) return;
    boxSelection->enabled = !boxSelection->enabled;
    selectionMode = boxSelection->enabled;
    if (gameUI)
        if (Image* button = gameUI->selectionButton.get())
            button->color = selectionMode ? selectionOnColor : selectionOffColor;
    // Leaving the mode also drops the selection and its target marker, so no unit stays selected
    // while presses deploy troops again.
    if (!selectionMode) {
        ClearSelection();
        if (gameUI) show(gameUI->boxSelectTarget, false);
    }
    if (Ref<GameObject> layout = scene().find(mobileLayoutObject)) {
        auto& touch = MobileMultiplayer::shared(app());
        if (selectionMode && touch.deployMode) {
            // A layout without its class still keeps the two modes apart.
            if (auto* controls = layout->getComponent<MobileMultiplayer>())
                controls->ToggleDeployMode();
            else
                touch.deployMode = false;
        }
        touch.camEnabled = !selectionMode;
    }
}

// Tells a short tap from a drag in selection mode. A press sets clickTime to 0 and each frame adds
// its duration: a release after 0.16 seconds shows the label, one after 0.5 seconds does not.
void CastleMultiplayer::CheckSelectionModeLabel() {
    Input& input = app().input();
    if (selectionMode) {
        if (input.getMouseButtonDown(0))
            clickTime = 0;
        else if (clickTime < shortTapSeconds && input.getMouseButtonUp(0) && gameUI &&
                 gameUI->selectionModeLabel && !gameUI->selectionModeLabel->activeSelf())
            startRoutine(SelectionModeLabel());
    }
    // Added after the tests, so a press and a release are measured from the frame of the press
    // onwards.
    clickTime += app().time().deltaTime();
}

Routine CastleMultiplayer::SelectionModeLabel() {
    if (!gameUI || !gameUI->selectionModeLabel) co_return;
    Ref<GameObject> label = gameUI->selectionModeLabel;
    show(label, true);
    co_await WaitForSeconds{1};
    show(label, false);
}

// Lets an actor create a single thing, a castle, and only while that actor owns none. Units,
// effects and bombs requested by a player are refused, which keeps their creation with the master
// client.
bool CastleMultiplayer::allowInstantiation(const net::InstantiationRequest& request) {
    // The master client's own castle judges; every other controller agrees.
    if (!master || !owned()) return true;
    bool castle = false;
    try {
        if (app().content().hasTemplate(request.templateName)) {
            TemplateRef tmpl = app().content().findTemplate(request.templateName);
            // Only components on the template's root count; a castle controller deeper in the
            // template does not make it a castle.
            for (const TemplateNode::ComponentEntry& c : tmpl->root().components)
                castle = castle || (c.type && c.type->name == "CastleMultiplayer");
        }
    } catch (const ContentError&) {
        // A template that cannot be read counts as no castle, so the request is refused instead of
        // the error leaving this callback.
        castle = false;
    }
    bool hasOne = false;
    // Ownership is read from the network views of the castles now in the scene, so an actor whose
    // castle is gone may create a new one.
    for (CastleMultiplayer* other : scene().findObjectsOfType<CastleMultiplayer>())
        if (net::NetworkView* v = other->view(); v && v->ownerActor() == request.actor) hasOne = true;
    if (castle && !hasOne) return true;
    app().log().write(concat("Instantiation of \"", request.templateName, "\" by actor ", request.actor,
                             " refused: a player creates only their own castle"));
    return false;
}

}  // namespace duel
