/*
 * Runs a player's castle in a networked duel in which each device holds a copy of both castles.
 * The master client decides when segments fall and when the battle ends and announces it by rpc,
 * while its own castle streams both strength totals to the copy on the client, which extrapolates
 * between updates. awake settles ownership, side and tags; Initialize later starts the gold,
 * buttons, listeners and ledger; update then drives the controls and bars until battleEnded is
 * set. The pair of owned() and `master` tells which role a copy plays, so a change must be thought
 * through for all four combinations.
 */
#include "duel/castle_multiplayer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "battle/cam_controller.h"
#include "battle/spot_light.h"
#include "duel/box_select_units.h"
#include "duel/duel_text.h"
#include "duel/game_ui.h"
#include "duel/initialize_game.h"
#include "platform/app/app.h"
#include "platform/content/type_registry.h"
#include "platform/core/text_format.h"
#include "platform/input/key_code_codec.h"
#include "platform/net/network_view.h"
#include "platform/net/service.h"
#include "platform/net/stream_reader.h"
#include "platform/net/stream_writer.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace duel {

using namespace platform;

namespace {

const Color masterSideFlag{1, 0, 0, 1};
const Color clientSideFlag{0, 0, 1, 1};
// Kill labels make room for the next ones after this long.
constexpr float killLabelSeconds = 3;
// Bounds of what the master client announces: far past any real duel, short of overflow.
constexpr int maxCastleParts = 64;
constexpr std::size_t maxUnitTypeBytes = 64;
constexpr float maxBattleSeconds = 1e6f;
constexpr int maxKills = 1000000;
// Bounds of what the client asks for: far beyond the battle ground, the troop list and the units.
constexpr float maxWorldExtent = 10000;
// As the upper bound is maxTroops - 1, ClientSpawn takes indices up to 63, and -1 passes the bound
// as well.
constexpr int maxTroops = 64;
constexpr std::size_t maxMovedUnits = 4096;

// Gives 1 for 2.5, -1 for -2.5 and 0 for 0; a NaN also gives 0, since both comparisons are false.
int sign(float x) { return (x > 0) - (x < 0); }

void setText(Text* text, std::string value) {
    if (text) text->text = std::move(value);
}

// Fills the bar with the share that is left: 150 of a starting 600 gives 0.25. The test on `start`
// also avoids a division by zero.
void setFill(Image* bar, float total, float start) {
    // Before the first totals arrive the castles are whole.
    if (bar) bar->setFillAmount(start > 0 ? total / start : 1);
}

std::string upper(std::string text) {
    // A plain char may be negative, which std::toupper does not accept, so it goes through
    // unsigned char.
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

void CastleMultiplayer::Shared::describe(TypeBuilder<Shared>& t) {
    t.field("LocalCastle", &Shared::LocalCastle);
}

net::NetworkView* CastleMultiplayer::view() const { return getComponent<net::NetworkView>(); }

// A castle without a network view counts as the local player's own.
bool CastleMultiplayer::owned() const {
    net::NetworkView* v = view();
    return !v || v->isMine();
}

void CastleMultiplayer::awake() {
    boxSelection = getComponent<BoxSelectUnits>();
    // While enabled, the box would start a selection at a press, so it stays off until selection
    // mode is switched on.
    if (boxSelection) boxSelection->enabled = false;
    bool mine = owned();
    if (mine) {
        // The owned copy registers itself as this device's castle, which UnitKilled looks up
        // later. The opponent's copy switches off its camera rig instead.
        shared(app()).LocalCastle = &gameObject();
    } else if (auto* rig = gameObject().getComponentInChildren<battle::CamController>(true)) {
        rig->gameObject().setActive(false);
    }
    master = app().network().isMasterClient();
    // Equal flags mean the master client's side: its own castle on its device (true, true) or the
    // opponent's castle seen on the client (false, false). Mixed flags mean the client's side, so
    // both devices give a castle the same tag.
    const std::string& sideTag = mine == master ? masterClientCastle : clientCastle;
    for (Transform* child : transform().childList()) {
        // A child that holds a camera, even an inactive one, is not part of the castle's side and
        // keeps its tag.
        if (child->gameObject().getComponentInChildren<Camera>(true)) continue;
        child->gameObject().setTag(sideTag);
    }
    // The castle stays when another scene loads; the GameUI is looked up later, in Initialize.
    scene().dontDestroyOnLoad(gameObject());
}

void CastleMultiplayer::update() {
    // gameUI is set by Initialize, so the battle clock does not run before the battle starts.
    if (!gameUI || battleEnded) return;
    battleDuration += app().time().deltaTime();
    bool mine = owned();
    if (mine) CastleUpdate();
    // On either device this picks the master client's castle: the owned copy on the master client,
    // the remote copy on the client. That copy holds both totals and sends or receives the stream,
    // so the bars are driven from one place.
    if ((mine && master) || (!mine && !master)) UIUpdate();
}

void CastleMultiplayer::Initialize() {
    // "StartGame" may arrive more than once; the battle starts once.
    if (initialized) return;
    GameUI* ui = scene().findObjectOfType<GameUI>();
    // Leaving before `initialized` is set lets a later call try again once a GameUI exists.
    if (!ui) return;
    initialized = true;
    gameUI = ui;
    // The left bar belongs to the player at this device, whichever side that is; UIUpdate fills
    // the bars by the same rule.
    if (Image* left = ui->leftCastleStrengthBar.get()) left->color = master ? masterClientColor : clientColor;
    if (Image* right = ui->rightCastleStrengthBar.get())
        right->color = master ? clientColor : masterClientColor;
    bool mine = owned();
    // The starting totals are taken once, by the master client from its own castle; the client
    // gets its starting totals from the first stream update.
    if (master && mine) CollectCastleStrengths(true);
    SetFlagColors();
    // On the master client the opponent's castle keeps a ledger, started with the same gold and
    // bomb settings and the current time. The loading time is the reciprocal of the speed: 0.05
    // gives 20 seconds, and a speed of 0 or less gives 0 instead of a division by zero.
    if (master && !mine)
        ledger.start({.maxGold = maxGold,
                      .goldDelay = goldDelay,
                      .goldAmount = goldAmount,
                      .bombLoadSeconds = bombLoadingSpeed > 0 ? 1 / bombLoadingSpeed : 0,
                      .bombTolerance = bombLatencyAllowance},
                     app().time().time());
    // The rest sets up the local player's controls. battleEnded can already be true, as
    // CollectCastleStrengths above ends the battle when a castle starts with no strength.
    if (!mine || battleEnded) return;
    // The first payment comes after one second, the next ones every goldDelay; a delay of 0 or
    // less leaves the income off.
    if (goldDelay > 0) invokeRepeating("AddGold", 1, goldDelay);
    AddCharacterButtons();
    if (boxSelection) boxSelection->Initialize(*ui, *this);
    // The buttons belong to the UI and may outlast this castle, so the listeners capture a Ref and
    // test it before each use instead of holding a bare `this`.
    Ref<CastleMultiplayer> self = this;
    if (Image* selection = ui->selectionButton.get())
        if (auto* button = selection->getComponent<Button>())
            button->onClick.addListener([self] {
                if (self) self->ChangeSelectionMode();
            });
    if (Button* bomb = ui->bombButton.get()) bomb->onClick.addListener([self] {
        if (self) self->PlaceBomb();
    });
    if (ui->bombRange)
        if (auto* light = ui->bombRange->getComponentInChildren<battle::SpotLight>(true))
            light->spotAngle = bombRange;
    if (ui->boxSelectTarget) ui->boxSelectTarget->setActive(false);
}

void CastleMultiplayer::SetFlagColors() {
    // The same rule as for the tags in awake.
    bool masterSide = owned() == master;
    int side = sign(transform().position().x);
    for (const Ref<GameObject>& flag : scene().findAllWithTag("Flag")) {
        // A flag goes with the castle on its side of x = 0. For a castle at x = -20, a flag at -18
        // matches with -1 and is coloured, while one at 18 is left to the other castle.
        if (sign(flag->transform().position().x) != side) continue;
        if (auto* renderer = flag->getComponentInChildren<MeshRenderer>(true))
            renderer->color = masterSide ? masterSideFlag : clientSideFlag;
    }
}

// Destroyed parts stay in the list with strength 0 and add nothing. A castle with no parts totals
// 0, which CollectCastleStrengths takes for a fallen one.
float CastleMultiplayer::TotalStrength() const {
    float sum = 0;
    for (const CastlePart& part : castleParts) sum += part.strength;
    return sum;
}

// Must be called on the master client's own castle: the sum of `this` is stored as the master's
// and that of another castle as the client's. With `initialization` the sums also become the full
// marks of the bars. If the opponent's castle is not in the scene, clientFell stays false and its
// absence does not win the battle.
void CastleMultiplayer::CollectCastleStrengths(bool initialization) {
    bool masterFell = false, clientFell = false;
    for (CastleMultiplayer* castle : scene().findObjectsOfType<CastleMultiplayer>()) {
        float s = castle->TotalStrength();
        if (castle == this) {
            if (initialization) masterCastleStrengthStart = s;
            masterCastleStrength = s;
            masterFell = masterFell || s <= 0;
        } else {
            if (initialization) clientCastleStrengthStart = s;
            clientCastleStrength = s;
            clientFell = clientFell || s <= 0;
        }
    }
    // Both castles falling in one pass is a loss for the master client: the device that decides
    // does not award itself the tie.
    if (masterFell)
        EndBattle(false);
    else if (clientFell)
        EndBattle(true);
}

void CastleMultiplayer::estimateStep(float frameTime) {
    // Moves a displayed strength down by its measured loss per second. With 100 last received, a
    // rate of 20 and updates 0.5 seconds apart, the floor is 90: the value sinks to 90 and waits
    // there for the next update. A negative rate counts as 0 for the floor, which is then the last
    // value itself.
    auto reckon = [&](float& shown, float rate, float last) {
        shown -= frameTime * rate;
        // The estimate runs on for at most one update interval past what was last received.
        float floor = std::max(0.0f, last - std::max(0.0f, rate) * lastUpdateInterval);
        // This also lifts an estimate that has fallen below the floor of a newer update.
        shown = std::max(shown, floor);
    };
    reckon(masterCastleStrength, strengthbarSpeedMaster, lastMasterCastleStrength);
    reckon(clientCastleStrength, strengthbarSpeedClient, lastClientCastleStrength);
}

// The master client sums the real strengths in each call, which can end the battle on the spot;
// the client moves its estimates on, once the first totals have arrived.
void CastleMultiplayer::UIUpdate() {
    if (master)
        CollectCastleStrengths(false);
    else if (masterCastleStrengthStart != 0)
        estimateStep(app().time().deltaTime());
    if (!gameUI) return;
    float own = master ? masterCastleStrength : clientCastleStrength;
    float opponent = master ? clientCastleStrength : masterCastleStrength;
    float ownStart = master ? masterCastleStrengthStart : clientCastleStrengthStart;
    float opponentStart = master ? clientCastleStrengthStart : masterCastleStrengthStart;
    // Until the first totals arrive on the client there is no number to show.
    bool known = masterCastleStrengthStart != 0;
    // The cast drops the fraction, so a castle with 0.4 left shows 0 while it still stands.
    setText(gameUI->leftCastleStrengthText.get(), known ? std::to_string(long(own)) : "");
    setText(gameUI->rightCastleStrengthText.get(), known ? std::to_string(long(opponent)) : "");
    setFill(gameUI->leftCastleStrengthBar.get(), own, ownStart);
    setFill(gameUI->rightCastleStrengthBar.get(), opponent, opponentStart);
}

void CastleMultiplayer::AttackCastle(GameObject& castlePart, float damage) {
    float frameTime = app().time().deltaTime();
    for (std::size_t i = 0; i < castleParts.size(); ++i) {
        CastlePart& part = castleParts[i];
        if (part.castlePart.get() != &castlePart) continue;
        part.strength -= frameTime * damage;
        // Clamped so that an overshoot is not subtracted from the other parts in TotalStrength.
        if (part.strength < 0) part.strength = 0;
        CheckCastle(int(i));
    }
}

void CastleMultiplayer::CheckCastle(int castlePartIndex) {
    if (castlePartIndex < 0 || std::size_t(castlePartIndex) >= castleParts.size()) return;
    if (castleParts[std::size_t(castlePartIndex)].strength > 0) return;
    // The master client alone decides that a segment falls; the client's copy feeds nothing.
    if (!master) return;
    // With no view, or one whose id is 0, no rpc is sent and the segment falls on this device
    // alone.
    if (net::NetworkView* v = view(); v && v->id() != 0)
        v->rpc("DestroyCastlePart", net::RpcTarget::All, {Value(castlePartIndex)});
    else
        DestroyCastlePart(castlePartIndex);
}

void CastleMultiplayer::DestroyCastlePart(int castlePartIndex) {
    // The registration bounds the index by maxCastleParts, but this castle may have fewer
    // segments, so the index is checked again against the list.
    if (castlePartIndex < 0 || std::size_t(castlePartIndex) >= castleParts.size()) {
        app().log().write(concat("DestroyCastlePart dropped: segment ", castlePartIndex, " of \"",
                                 gameObject().name(), "\", which has ", int(castleParts.size())));
        return;
    }
    CastlePart& part = castleParts[std::size_t(castlePartIndex)];
    // Further hits can announce the same segment again; the flag keeps the debris from being made
    // twice.
    if (part.destroyed) return;
    part.destroyed = true;
    // On the client, the local copy may still hold strength when the announcement arrives.
    part.strength = 0;
    if (GameObject* segment = part.castlePart.get()) {
        // The debris takes the segment's place and rotation, so it is made before the segment is
        // destroyed.
        if (part.fractured)
            scene().instantiate(part.fractured, segment->transform().position(),
                                segment->transform().rotation());
        scene().destroy(*segment);
    }
}

void CastleMultiplayer::DestroyUnit(GameObject& unit, const std::string& type, const TemplateRef& dieEffect) {
    auto* unitView = unit.getComponent<net::NetworkView>();
    // A unit exists on both devices, but the one that owns its view goes on from here, so the
    // death is counted and the unit removed once.
    if (!unitView || !unitView->isMine()) return;
    net::Service& net = app().network();
    if (dieEffect)
        net.instantiate(dieEffect.name(), unit.transform().position() + Vector3{0, 2, 0},
                        unit.transform().rotation());
    // The effect and the count read the unit's position and tag, so both come before net.destroy.
    UnitKilled(unit.tag(), type);
    net.destroy(*unitView);
}

void CastleMultiplayer::UnitKilled(std::string tag, std::string type) {
    // A dead client unit is a kill for the master client. It is counted on the local castle, since
    // EndBattle reports the counters of the castle it runs on; `this` serves when no local castle
    // is registered.
    if (tag == clientUnit) {
        GameObject* local = shared(app()).LocalCastle.get();
        CastleMultiplayer* own = local ? local->getComponent<CastleMultiplayer>() : this;
        if (own) own->masterKills += 1;
        KillNotification(type);
        return;
    }
    // A unit with another tag counts as a kill for the client, whose device is asked to show the
    // label.
    clientKills += 1;
    if (net::NetworkView* v = view(); v && v->id() != 0)
        v->rpc("ClientKillNotification", net::RpcTarget::Others, {Value(type)});
}

void CastleMultiplayer::KillNotification(std::string unitType) {
    // A castle whose Initialize has not run has no gameUI yet, so the scene is searched instead.
    GameUI* ui = gameUI ? gameUI.get() : scene().findObjectOfType<GameUI>();
    if (!ui || !ui->killLabel || !ui->killList) return;
    GameObject& label = scene().instantiate(ui->killLabel, &ui->killList->transform());
    // Type "archer" reads "ENEMY ARCHER KILLED".
    if (Text* text = label.getComponentInChildren<Text>(true))
        text->text = concat("ENEMY ", upper(std::move(unitType)), " KILLED");
    scene().destroy(label, killLabelSeconds);
}

void CastleMultiplayer::ClientKillNotification(std::string type) {
    if (master) {
        app().log().write("ClientKillNotification dropped: the master client counts its own kills");
        return;
    }
    // The type arrives over the network, so it goes through cleanNickName before it is shown, and
    // an empty result is dropped.
    std::string clean = cleanNickName(type);
    if (clean.empty()) {
        app().log().write("ClientKillNotification dropped: no unit type");
        return;
    }
    KillNotification(clean);
}

void CastleMultiplayer::EndBattle(bool masterWon) {
    if (battleEnded) return;
    // Comes first, as it sets battleEnded on this castle and so makes a repeated call return at
    // the top.
    EndBattleLocally(battleDuration, masterWon, masterKills, clientKills);
    net::NetworkView* v = view();
    if (!v || v->id() == 0) return;
    // The result must go out before Disconnect, which makes both devices leave the room.
    v->rpc("EndBattleClient", net::RpcTarget::Others,
           {Value(battleDuration), Value(masterWon), Value(masterKills), Value(clientKills)});
    v->rpc("Disconnect", net::RpcTarget::All, {});
}

void CastleMultiplayer::EndBattleClient(float duration, bool masterWon, int masterKillCount,
                                        int clientKillCount) {
    if (master) {
        app().log().write("EndBattleClient dropped: the master client ends the battle itself");
        return;
    }
    // A NaN would slip past `duration < 0`, because comparisons with it are false; isfinite stops
    // it.
    if (!std::isfinite(duration) || duration < 0 || masterKillCount < 0 || clientKillCount < 0) {
        app().log().write(concat("EndBattleClient dropped: duration ", duration, ", kills ", masterKillCount,
                                 " and ", clientKillCount));
        return;
    }
    if (battleEnded) return;
    EndBattleLocally(duration, masterWon, masterKillCount, clientKillCount);
}

void CastleMultiplayer::EndBattleLocally(float duration, bool masterWon, int masterKillCount,
                                         int clientKillCount) {
    // Turns the master client's result into this device's: with masterWon true, the master client
    // shows VICTORY and the client DEFEAT.
    bool lost = master ? !masterWon : masterWon;
    GameUI* ui = gameUI ? gameUI.get() : scene().findObjectOfType<GameUI>();
    if (ui) {
        if (ui->battleResultPanel)
            if (auto* image = ui->battleResultPanel->getComponent<Image>())
                image->color = lost ? loseColor : victoryColor;
        if (ui->battleResultTitle)
            setText(ui->battleResultTitle->getComponentInChildren<Text>(true), lost ? "DEFEAT" : "VICTORY");
        // Killed enemies are this device's own kills, and killed allies are the opponent's; the
        // two counts swap places on the client.
        setText(ui->battleResultKilledEnemies.get(),
                std::to_string(master ? masterKillCount : clientKillCount));
        setText(ui->battleResultKilledAllies.get(),
                std::to_string(master ? clientKillCount : masterKillCount));
        setText(ui->battleResultDuration.get(), durationText(duration));
        if (ui->gamePanel) ui->gamePanel->setActive(false);
        if (ui->battleResultPanel) ui->battleResultPanel->setActive(true);
    }
    // Each castle's update stops on its own flag, so the flag is set on all castles in the scene
    // and not just on this one.
    for (CastleMultiplayer* castle : scene().findObjectsOfType<CastleMultiplayer>())
        castle->battleEnded = true;
    // Leaving the room removes both castles; the match flow keeps its own record of the end.
    if (auto* flow = scene().findObjectOfType<InitializeGame>()) flow->markBattleEnded();
}

void CastleMultiplayer::Disconnect() {
    // The test lets a call made after the room has been left pass without effect.
    if (app().network().inRoom()) app().network().leaveRoom();
}

// Initialize schedules this by the string "AddGold", which has to match the name registered in
// describe.
void CastleMultiplayer::AddGold() {
    if (gold >= maxGold) return;
    // The last payment is cut to fit: 95 plus 10 with a maximum of 100 gives 100.
    gold = gold + goldAmount > maxGold ? maxGold : gold + goldAmount;
    UpdateUnitButtons();
}

void CastleMultiplayer::UpdateUnitButtons() {
    for (const battle::Troop& troop : troops) {
        if (!troop.button) continue;
        // Greys the button of a troop the player cannot pay for; gold equal to the cost is enough.
        // It must be called again after gold changes, since the colour is not refreshed by itself.
        if (auto* image = troop.button->getComponent<Image>())
            image->color = gold < float(troop.troopCosts) ? Color(0.7f, 0.7f, 0.7f, 1) : Color(1, 1, 1, 1);
    }
}

// Derives the loss per second from two updates: a fall from 500 to 480 in 0.5 seconds gives a rate
// of 40, and a strength that grew gives a negative one. The last strengths and time must still be
// those of the previous update when this runs.
void CastleMultiplayer::EstimateCastleStrength(float strengthMasterCastle, float strengthClientCastle) {
    // Zero means that no update has been taken yet, so there is nothing to compare with.
    if (lastSerializeTime == 0) return;
    float elapsed = app().time().time() - lastSerializeTime;
    // Two updates taken in the same instant say nothing about the rate: keep the last one.
    if (elapsed <= 0) return;
    strengthbarSpeedMaster = (lastMasterCastleStrength - strengthMasterCastle) / elapsed;
    strengthbarSpeedClient = (lastClientCastleStrength - strengthClientCastle) / elapsed;
    lastUpdateInterval = elapsed;
}

void CastleMultiplayer::writeStream(net::StreamWriter& stream) {
    // The master client's own castle is the one that writes; readStream takes the two values in
    // this same order, master first.
    if (!owned() || !master) return;
    stream.write(Value(masterCastleStrength));
    stream.write(Value(clientCastleStrength));
}

void CastleMultiplayer::readStream(net::StreamReader& stream) {
    if (owned() || master) return;
    float m = stream.readFloat();
    float c = stream.readFloat();
    // Both values are read before the check, so an incomplete update leaves the totals, rates and
    // times as they were.
    if (!stream.ok()) return;
    if (m < 0 || c < 0) {
        app().log().write(concat("Castle stream dropped: negative strength ", m, ", ", c));
        return;
    }
    // The first update sets the full marks of the bars and the shown values. Later ones change the
    // rates and the last received values, and estimateStep moves the shown strengths from there.
    if (masterCastleStrengthStart != 0) {
        EstimateCastleStrength(m, c);
    } else {
        masterCastleStrengthStart = masterCastleStrength = m;
        clientCastleStrengthStart = clientCastleStrength = c;
    }
    // Stored after EstimateCastleStrength, which needs the previous time and strengths; stored
    // earlier, the elapsed time would be 0 and the rates would not change.
    lastSerializeTime = app().time().time();
    lastClientCastleStrength = c;
    lastMasterCastleStrength = m;
}

// Registers the state and operations under their names. The strings passed to rpc above, such as
// "EndBattleClient", must match the names here. In a remote operation, the Bounded entries stand
// for the parameters in order, so a changed signature needs its bounds changed too.
void CastleMultiplayer::describe(TypeBuilder<CastleMultiplayer>& t) {
    t.field("troops", &CastleMultiplayer::troops)
        .field("castleParts", &CastleMultiplayer::castleParts)
        .field("skeleton", &CastleMultiplayer::skeleton)
        .field("maxGold", &CastleMultiplayer::maxGold)
        .field("goldDelay", &CastleMultiplayer::goldDelay)
        .field("goldAmount", &CastleMultiplayer::goldAmount)
        .field("spawnEffect", &CastleMultiplayer::spawnEffect)
        .field("ownHalfOnly", &CastleMultiplayer::ownHalfOnly)
        .field("highlightSelectedButton", &CastleMultiplayer::highlightSelectedButton)
        .field("buttonHighlight", &CastleMultiplayer::buttonHighlight)
        .field("bombLoadingSpeed", &CastleMultiplayer::bombLoadingSpeed)
        .field("bombRange", &CastleMultiplayer::bombRange)
        .field("bombExplosion", &CastleMultiplayer::bombExplosion)
        .field("clientCastle", &CastleMultiplayer::clientCastle)
        .field("masterClientCastle", &CastleMultiplayer::masterClientCastle)
        .field("clientUnit", &CastleMultiplayer::clientUnit)
        .field("masterClientUnit", &CastleMultiplayer::masterClientUnit)
        .field("clientColor", &CastleMultiplayer::clientColor)
        .field("masterClientColor", &CastleMultiplayer::masterClientColor)
        .field("loseColor", &CastleMultiplayer::loseColor)
        .field("victoryColor", &CastleMultiplayer::victoryColor)
        .field("toggleSelectionMode", &CastleMultiplayer::toggleSelectionMode)
        .field("clearSelection", &CastleMultiplayer::clearSelection)
        .field("spawnCircle", &CastleMultiplayer::spawnCircle)
        .field("bombLatencyAllowance", &CastleMultiplayer::bombLatencyAllowance)
        .field("master", &CastleMultiplayer::master)
        .field("gameUI", &CastleMultiplayer::gameUI)
        .field("boxSelection", &CastleMultiplayer::boxSelection)
        .field("masterCastleStrengthStart", &CastleMultiplayer::masterCastleStrengthStart)
        .field("clientCastleStrengthStart", &CastleMultiplayer::clientCastleStrengthStart)
        .field("masterCastleStrength", &CastleMultiplayer::masterCastleStrength)
        .field("clientCastleStrength", &CastleMultiplayer::clientCastleStrength)
        .field("lastMasterCastleStrength", &CastleMultiplayer::lastMasterCastleStrength)
        .field("lastClientCastleStrength", &CastleMultiplayer::lastClientCastleStrength)
        .field("strengthbarSpeedMaster", &CastleMultiplayer::strengthbarSpeedMaster)
        .field("strengthbarSpeedClient", &CastleMultiplayer::strengthbarSpeedClient)
        .field("lastSerializeTime", &CastleMultiplayer::lastSerializeTime)
        .field("selectedUnit", &CastleMultiplayer::selectedUnit)
        .field("gold", &CastleMultiplayer::gold)
        .field("battleDuration", &CastleMultiplayer::battleDuration)
        .field("masterKills", &CastleMultiplayer::masterKills)
        .field("clientKills", &CastleMultiplayer::clientKills)
        .field("clickTime", &CastleMultiplayer::clickTime)
        .field("bombProgress", &CastleMultiplayer::bombProgress)
        .field("battleEnded", &CastleMultiplayer::battleEnded)
        .field("selectionMode", &CastleMultiplayer::selectionMode)
        .operation("Initialize", &CastleMultiplayer::Initialize)
        .operation("SetFlagColors", &CastleMultiplayer::SetFlagColors)
        .operation("CollectCastleStrengths", &CastleMultiplayer::CollectCastleStrengths)
        .operation("UIUpdate", &CastleMultiplayer::UIUpdate)
        .operation("CheckCastle", &CastleMultiplayer::CheckCastle)
        // The master client alone announces what happens to a castle; the client only asks.
        .remoteOperation("DestroyCastlePart", &CastleMultiplayer::DestroyCastlePart, RemoteCaller::MasterClient,
                         Bounded<int>{0, maxCastleParts - 1})
        .operation("UnitKilled", &CastleMultiplayer::UnitKilled)
        .operation("KillNotification", &CastleMultiplayer::KillNotification)
        .remoteOperation("ClientKillNotification", &CastleMultiplayer::ClientKillNotification,
                         RemoteCaller::MasterClient, Bounded<std::string>{maxUnitTypeBytes})
        .operation("EndBattle", &CastleMultiplayer::EndBattle)
        .remoteOperation("EndBattleClient", &CastleMultiplayer::EndBattleClient, RemoteCaller::MasterClient,
                         Bounded<float>{0, maxBattleSeconds}, Bounded<bool>{}, Bounded<int>{0, maxKills},
                         Bounded<int>{0, maxKills})
        .operation("EndBattleLocally", &CastleMultiplayer::EndBattleLocally)
        .remoteOperation("Disconnect", &CastleMultiplayer::Disconnect, RemoteCaller::MasterClient)
        .operation("AddGold", &CastleMultiplayer::AddGold)
        .operation("UpdateUnitButtons", &CastleMultiplayer::UpdateUnitButtons)
        .operation("CastleUpdate", &CastleMultiplayer::CastleUpdate)
        .operation("AddCharacterButtons", &CastleMultiplayer::AddCharacterButtons)
        .operation("SelectUnit", &CastleMultiplayer::SelectUnit)
        .operation("TrySpawn", &CastleMultiplayer::TrySpawn)
        .operation("CanSpawn", &CastleMultiplayer::CanSpawn)
        .operation("EnemySide", &CastleMultiplayer::EnemySide)
        .operation("GoldWarning", &CastleMultiplayer::GoldWarning)
        .operation("SpawnUnit", &CastleMultiplayer::SpawnUnit)
        // The client asks for what its player does, on its own castle; the master client checks it.
        .remoteOperation("ClientSpawn", &CastleMultiplayer::ClientSpawn, RemoteCaller::Owner,
                         Bounded<Vector3>{maxWorldExtent}, Bounded<int>{-1, maxTroops - 1})
        .operation("MousePositionInWorld", &CastleMultiplayer::MousePositionInWorld)
        .operation("CompareTag", &CastleMultiplayer::CompareTag)
        .operation("PlaceBomb", &CastleMultiplayer::PlaceBomb)
        .operation("UpdateBombRange", &CastleMultiplayer::UpdateBombRange)
        .operation("SpawnBombMaster", &CastleMultiplayer::SpawnBombMaster)
        .remoteOperation("BombRPC", &CastleMultiplayer::BombRPC, RemoteCaller::Owner,
                         Bounded<Vector3>{maxWorldExtent})
        .operation("SpawnBomb", &CastleMultiplayer::SpawnBomb)
        .operation("ChangeSelectionMode", &CastleMultiplayer::ChangeSelectionMode)
        .operation("CheckSelectionModeLabel", &CastleMultiplayer::CheckSelectionModeLabel)
        .operation("SelectionModeLabel", &CastleMultiplayer::SelectionModeLabel)
        .remoteOperation("MoveSelectedRPC", &CastleMultiplayer::MoveSelectedRPC, RemoteCaller::Owner,
                         Bounded<Vector3>{maxWorldExtent},
                         Bounded<std::vector<std::int32_t>>{maxMovedUnits, 1, std::numeric_limits<int>::max()})
        .operation("ClearSelection", &CastleMultiplayer::ClearSelection);
}

}  // namespace duel
