/*
 * Plays the duel by posting input events, with a direct call as fallback where a button cannot be
 * clicked. Each step advances the frame counter, lets decide choose an action once busyUntil is
 * reached, then posts the planned events that are due. In the menu it submits a name and presses
 * the battle button; in the battle it tries a bomb, a move order and a deployment, in that order.
 * An action queues its events and pushes busyUntil past the last of them, so two actions do not
 * interleave. Once a result is stored, no further decisions are made.
 */
#include "duel/duel_autoplay_player.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "duel/castle_multiplayer.h"
#include "duel/duel_text.h"
#include "duel/game_ui.h"
#include "duel/main_menu.h"
#include "duel/unit.h"
#include "platform/app/app.h"
#include "platform/app/scenario_support.h"
#include "platform/core/text_format.h"
#include "platform/net/service.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/preference_store.h"
#include "platform/render/camera.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/ui/user_interface.h"

namespace duel {

using namespace platform;

namespace {
// Knight, archer, knight, wizard, and again.
constexpr int troopRound[] = {0, 1, 0, 2};
// World z of the lanes. Their order matters, since emptiestLane keeps the earlier lane when two
// are about equally empty.
constexpr float lanes[] = {-22, -11, 0, 11, 22};
// Just past the middle strip on the own side, so units reach the fight soon.
constexpr float deployX = 5;
// A move order now and then, to a point just before the enemy castle.
constexpr std::uint64_t moveEveryFrames = 60 * 20;
// Counts only units in front of the camera; with fewer, move gives way to deploy.
constexpr int minUnitsToMove = 3;
constexpr float moveTargetX = 40;
// Frames to look again when there is nothing to do.
constexpr int idleFrames = 15;

std::string textOf(const Ref<GameObject>& object) {
    auto* t = object ? object->getComponentInChildren<Text>(true) : nullptr;
    return t ? t->text : "";
}

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char can hold for non-ASCII bytes.
std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

// The delay counts from the current frame. With 0 the event still goes out in this step, because
// decide runs before the queue is emptied.
void DuelAutoplayPlayer::plan(int framesFromNow, InputEvent event) {
    planned.push_back({frame + std::uint64_t(framesFromNow), std::move(event)});
}

// The button is held for one frame, so press and release arrive in separate frames. With inFrames
// 3 the press is at +3, the release at +4, and the next decision no earlier than +5. The max keeps
// a longer wait that is already set.
void DuelAutoplayPlayer::tap(Vector2 screen, int inFrames) {
    plan(inFrames, {.kind = InputEvent::Kind::PointerMove, .position = screen});
    plan(inFrames, {.kind = InputEvent::Kind::ButtonDown, .button = 0});
    plan(inFrames + 1, {.kind = InputEvent::Kind::ButtonUp, .button = 0});
    busyUntil = std::max(busyUntil, frame + std::uint64_t(inFrames + 2));
}

bool DuelAutoplayPlayer::clickWidget(App& app, const std::string& path, int inFrames) {
    Ref<GameObject> widget = app.scene().findByPath(path);
    if (!widget || !widget->activeInHierarchy()) return false;
    std::optional<Vector2> centre = scenario_support::widgetCenter(app, *widget);
    if (!centre) return false;
    tap(*centre, inFrames);
    return true;
}

// Gives nothing for a point behind the camera, off the left or bottom edge, under a widget, or
// whose ray hits no object. Callers then drop the action before queuing anything.
std::optional<Vector2> DuelAutoplayPlayer::screenPoint(App& app, Vector3 world) const {
    Camera* camera = Camera::main(app.scene());
    if (!camera) return std::nullopt;
    Vector3 s = camera->worldToScreenPoint(world);
    if (s.z <= 0 || s.x < 0 || s.y < 0) return std::nullopt;
    Vector2 screen{s.x, s.y};
    if (app.ui().hitTest(screen)) return std::nullopt;
    auto hit = app.physics().raycast(camera->screenPointToRay(screen));
    if (!hit || !hit->gameObject) return std::nullopt;
    return screen;
}

void DuelAutoplayPlayer::step(App& app) {
    ++frame;
    if (frame >= busyUntil && !result) decide(app);
    // Due events are posted in the order they were planned, so a pointer move planned before a
    // press in the same frame also arrives before it.
    for (auto it = planned.begin(); it != planned.end();) {
        if (it->frame <= frame) {
            app.input().post(it->event);
            it = planned.erase(it);
        } else {
            ++it;
        }
    }
}

void DuelAutoplayPlayer::decide(App& app) {
    const std::string& scene = app.scenes().activeSceneName();
    if (scene == "Duel Menu") return menu(app);
    // Refreshed at every decision and kept when there is no other player, so the result line can
    // still name an opponent who has already left.
    if (const net::Player* other = app.network().nextPlayer()) opponent = cleanNickName(other->nickName);
    // Comes before the battle check, so the result is read even when the local castle is gone or
    // its battle has ended.
    if (readResult(app)) return;
    GameObject* local = CastleMultiplayer::shared(app).LocalCastle.get();
    auto* castle = local ? local->getComponent<CastleMultiplayer>() : nullptr;
    if (scene == "Duel Game" && castle && castle->gameUI && !castle->battleEnded) return battle(app, *castle);
    busyUntil = frame + idleFrames;
}

void DuelAutoplayPlayer::menu(App& app) {
    auto* mainMenu = app.scene().findObjectOfType<MainMenu>();
    if (!mainMenu) return;
    // Runs once, whether or not a name is submitted. With no name given and no name screen
    // showing, chosen stays empty and the name in use is left alone.
    if (!named) {
        named = true;
        std::string chosen = name;
        bool asked = mainMenu->nameScreen && mainMenu->nameScreen->activeSelf();
        if (chosen.empty() && asked) chosen = "Player";
        // Through the name panel, as a player types it; the game stores and cleans it.
        if (!chosen.empty() && mainMenu->nameInput) {
            mainMenu->nameInput->setText(chosen);
            mainMenu->SubmitName();
        }
        busyUntil = frame + 2;
        return;
    }
    if (mainMenu->mainUI && mainMenu->mainUI->activeInHierarchy()) {
        if (!clickWidget(app, "Canvas/Main panel/Battle button")) mainMenu->Battle();
        pressedBattle = true;
    }
    // Replaces the shorter wait set by the tap. As long as the main panel stays active, the button
    // is pressed again every 15 frames.
    busyUntil = frame + idleFrames;
}

bool DuelAutoplayPlayer::readResult(App& app) {
    auto* ui = app.scene().findObjectOfType<GameUI>();
    // The active result panel is the sign that the battle is over; GameUI hides it on awake.
    if (!ui || !ui->battleResultPanel || !ui->battleResultPanel->activeInHierarchy()) return false;
    std::string title = lower(textOf(ui->battleResultTitle));
    auto number = [](const Ref<Text>& t) { return t ? t->text : std::string("0"); };
    // Missing labels fall back to zero values, so the line keeps its shape, as in "Duel: victory
    // after 01:05, 3 kills, 2 lost, opponent Player".
    result = concat("Duel: ", title, " after ", ui->battleResultDuration ? ui->battleResultDuration->text : "00:00",
                    ", ", number(ui->battleResultKilledEnemies), " kills, ", number(ui->battleResultKilledAllies),
                    " lost, opponent ", opponent);
    app.quit();
    return true;
}

void DuelAutoplayPlayer::battle(App& app, CastleMultiplayer& castle) {
    if (bomb(app, castle)) return;
    if (move(app, castle)) return;
    if (deploy(app, castle)) return;
    busyUntil = frame + idleFrames;
}

bool DuelAutoplayPlayer::deploy(App& app, CastleMultiplayer& castle) {
    if (castle.troops.empty()) return false;
    // The second modulo folds the round onto shorter troop lists: with two troops, entry 2 becomes
    // 0. The empty check above keeps it from dividing by zero.
    int troop = troopRound[std::size_t(nextTroop) % std::size(troopRound)] % int(castle.troops.size());
    // The round does not move on here, so the player saves up for this troop instead of taking a
    // cheaper one.
    if (castle.gold < float(castle.troops[std::size_t(troop)].troopCosts)) return false;
    float side = castle.transform().position().x < 0 ? -1.0f : 1.0f;
    std::optional<Vector2> at = screenPoint(app, {side * deployX, 0, emptiestLane(app, castle)});
    if (!at) return false;
    if (castle.selectedUnit != troop) {
        // The list entry is clicked at +0 and released at +1, so the tap on the ground at +3 comes
        // after the selection. If the entry cannot be clicked, the troop is selected directly.
        if (!clickWidget(app, concat("Canvas/Game panel/Character list/", troop))) castle.SelectUnit(troop);
        tap(*at, 3);
    } else {
        tap(*at);
    }
    ++nextTroop;
    return true;
}

// The lane farthest from every enemy: units that pass each other race for the castles.
float DuelAutoplayPlayer::emptiestLane(App& app, CastleMultiplayer& castle) const {
    // Tags go by role: for the master's castle the enemies carry the client's tag, and the other
    // way round.
    const std::string& enemyTag = castle.master ? castle.clientUnit : castle.masterClientUnit;
    std::vector<Ref<GameObject>> enemies = app.scene().findAllWithTag(enemyTag);
    float bestLane = 0, bestGap = -1;
    for (float lane : lanes) {
        float gap = std::numeric_limits<float>::infinity();
        for (const Ref<GameObject>& e : enemies) gap = std::min(gap, std::abs(e->transform().position().z - lane));
        // Another lane must beat the best by more than 0.5, which keeps the choice steady between
        // near equals. One enemy at z 0 gives gaps 22, 11, 0, 11, 22, so -22 wins; with no enemies
        // every gap is infinite and -22 is kept too.
        if (gap > bestGap + 0.5f) {
            bestGap = gap;
            bestLane = lane;
        }
    }
    return bestLane;
}

void DuelAutoplayPlayer::press(KeyCode key, int inFrames) {
    plan(inFrames, {.kind = InputEvent::Kind::KeyDown, .key = key});
    plan(inFrames + 1, {.kind = InputEvent::Kind::KeyUp, .key = key});
}

bool DuelAutoplayPlayer::move(App& app, CastleMultiplayer& castle) {
    // Selection mode must be off at the start, because the same key turns it on and off and the
    // sequence below would otherwise run inverted. As lastMove starts at 0, the first order comes
    // no earlier than frame 1200.
    if (frame < lastMove + moveEveryFrames || castle.selectionMode || castle.toggleSelectionMode == KeyCode::None)
        return false;
    Camera* camera = Camera::main(app.scene());
    if (!camera) return false;
    const std::string& ownTag = castle.master ? castle.masterClientUnit : castle.clientUnit;
    // The minima start at plus infinity and the maxima at minus infinity, so the first visible
    // unit sets all four edges.
    float minX = std::numeric_limits<float>::infinity(), minY = minX, maxX = -minX, maxY = -minX;
    int seen = 0;
    for (const Ref<GameObject>& unit : app.scene().findAllWithTag(ownTag)) {
        Vector3 s = camera->worldToScreenPoint(unit->transform().position());
        if (s.z <= 0) continue;
        minX = std::min(minX, s.x), maxX = std::max(maxX, s.x);
        minY = std::min(minY, s.y), maxY = std::max(maxY, s.y);
        ++seen;
    }
    if (seen < minUnitsToMove) return false;
    float side = castle.transform().position().x < 0 ? -1.0f : 1.0f;
    std::optional<Vector2> target = screenPoint(app, {-side * moveTargetX, 0, emptiestLane(app, castle)});
    if (!target) return false;
    // Set only once an order is certain, so a failed attempt is tried again at the next decision
    // instead of after another 1200 frames.
    lastMove = frame;
    constexpr float pad = 30;
    // Timeline from here: mode key at 0 and 1, box dragged from 3 to 6, order with button 1 at 8
    // and 9, mode key again at 11 and 12. busyUntil at 14 keeps other actions out until then.
    press(castle.toggleSelectionMode, 0);
    plan(3, {.kind = InputEvent::Kind::PointerMove, .position = {minX - pad, minY - pad}});
    plan(3, {.kind = InputEvent::Kind::ButtonDown, .button = 0});
    plan(4, {.kind = InputEvent::Kind::PointerMove, .position = {maxX + pad, maxY + pad}});
    plan(6, {.kind = InputEvent::Kind::ButtonUp, .button = 0});
    plan(8, {.kind = InputEvent::Kind::PointerMove, .position = *target});
    plan(8, {.kind = InputEvent::Kind::ButtonDown, .button = 1});
    plan(9, {.kind = InputEvent::Kind::ButtonUp, .button = 1});
    press(castle.toggleSelectionMode, 11);
    busyUntil = frame + 14;
    return true;
}

bool DuelAutoplayPlayer::bomb(App& app, CastleMultiplayer& castle) {
    // An active range marker means a bomb is already being aimed, so the button is not pressed
    // again.
    if (castle.bombProgress < 1 || !castle.gameUI || castle.gameUI->bombRange->activeSelf()) return false;
    const std::string& enemyTag = castle.master ? castle.clientUnit : castle.masterClientUnit;
    std::vector<Ref<GameObject>> enemies = app.scene().findAllWithTag(enemyTag);
    // bombRange is taken as a diameter.
    float radius = castle.bombRange * 0.5f;
    std::size_t best = 0;
    Vector3 target;
    for (const Ref<GameObject>& e : enemies) {
        Vector3 p = e->transform().position();
        std::size_t group = 0;
        for (const Ref<GameObject>& other : enemies)
            if (Vector3::distance(other->transform().position(), p) <= radius) ++group;
        // The count includes the enemy at the centre, so the minimum of 3 below means one enemy
        // with two others in reach. On a tie the first group found stays.
        if (group > best) {
            best = group;
            target = p;
        }
    }
    if (best < 3) return false;
    // Checked before the bomb button is pressed, so aiming does not start for a target that cannot
    // be tapped.
    std::optional<Vector2> at = screenPoint(app, target);
    if (!at) return false;
    if (!clickWidget(app, "Canvas/Game panel/Bomb button")) return false;
    tap(*at, 4);
    return true;
}

}  // namespace duel
