/*
 * Plays the battle by posting input events instead of calling game logic. Each step advances the
 * frame count, makes a new decision if the last one has run its course, then posts the planned
 * events that are due. A decision presses the start button, else tries the bomb, else a troop, and
 * only queues taps. busyUntil ties these together: it holds off the next decision until the queued
 * taps are done, so two gestures never interleave on the one pointer.
 */
#include "battle/autoplay_player.h"

#include <algorithm>
#include <limits>

#include "battle/character_manager.h"
#include "battle/manager.h"
#include "platform/app/app.h"
#include "platform/app/scenario_support.h"
#include "platform/core/text_format.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/scene/scene.h"
#include "platform/ui/user_interface.h"

namespace battle {

using namespace platform;

namespace {
// Skips empty references; with none left it returns the untouched sum rather than dividing by
// zero.
Vector3 centroid(const std::vector<Ref<GameObject>>& objects) {
    Vector3 sum;
    int n = 0;
    for (const auto& o : objects)
        if (o) {
            sum = sum + o->transform().position();
            ++n;
        }
    return n ? sum / float(n) : sum;
}
}  // namespace

void AutoplayPlayer::plan(int framesFromNow, InputEvent event) {
    planned.push_back({frame + std::uint64_t(framesFromNow), std::move(event)});
}

// Move goes before press, since events due in the same frame are posted in the order planned. A
// tap at frame 100 with inFrames 3 presses at 103, releases at 104 and lets decide run again at
// 105.
void AutoplayPlayer::tap(Vector2 screen, int inFrames, int holdFrames) {
    plan(inFrames, {.kind = InputEvent::Kind::PointerMove, .position = screen});
    plan(inFrames, {.kind = InputEvent::Kind::ButtonDown, .button = 0});
    plan(inFrames + holdFrames, {.kind = InputEvent::Kind::ButtonUp, .button = 0});
    busyUntil = std::max(busyUntil, frame + std::uint64_t(inFrames + holdFrames + 1));
}

// False means nothing was planned, so the caller can give up without leaving half a gesture
// behind.
bool AutoplayPlayer::clickWidget(App& app, const std::string& path, int inFrames) {
    Ref<GameObject> widget = app.scene().findByPath(path);
    if (!widget || !widget->activeInHierarchy()) return false;
    auto center = scenario_support::widgetCenter(app, *widget);
    if (!center) return false;
    tap(*center, inFrames);
    return true;
}

std::optional<Vector2> AutoplayPlayer::groundPoint(App& app, Vector3 world) const {
    Camera* camera = Camera::main(app.scene());
    if (!camera) return std::nullopt;
    Vector3 s = camera->worldToScreenPoint(world);
    // A depth of zero or less lies behind the camera, where the screen position means nothing.
    if (s.z <= 0) return std::nullopt;
    Vector2 screen{s.x, s.y};
    if (app.ui().hitTest(screen)) return std::nullopt;
    auto hit = app.physics().raycast(camera->screenPointToRay(screen));
    // The ray's first hit must be the ground itself; a unit or wall in front of it rejects the
    // point.
    if (!hit || !hit->gameObject || hit->gameObject->tag() != "Battle ground") return std::nullopt;
    return screen;
}

void AutoplayPlayer::step(App& app) {
    ++frame;
    // Deciding comes before posting, so a tap planned with no delay goes out in this same step.
    if (frame >= busyUntil) decide(app);
    for (auto it = planned.begin(); it != planned.end();) {
        if (it->frame <= frame) {
            app.input().post(it->event);
            it = planned.erase(it);
        } else {
            ++it;
        }
    }
}

void AutoplayPlayer::decide(App& app) {
    Manager::Shared& flow = Manager::shared(app);
    if (flow.victory || flow.gameOver) return;
    if (flow.StartMenu && flow.StartMenu->activeInHierarchy()) {
        clickWidget(app, "Canvas/Start panel/Start button");
        return;
    }
    auto* commander = app.scene().findObjectOfType<CharacterManager>();
    if (!commander) return;
    // The bomb comes first, and one success ends the decision.
    if (bomb(app, *commander)) return;
    if (deploy(app, *commander)) return;
    // Nothing to do: look again in a quarter of a second.
    busyUntil = frame + 15;
}

bool AutoplayPlayer::bomb(App& app, CharacterManager& commander) {
    if (commander.bombLoaded() < 1 || commander.bombArmed()) return false;
    auto enemies = app.scene().findAllWithTag("Enemy");
    float radius = commander.BombRange * 0.5f;
    std::size_t best = 0;
    Vector3 target;
    // Tries a bomb centred on each enemy and keeps the fullest circle, the first one on a tie. The
    // aim is the middle of that group, not the enemy it was counted from.
    for (const auto& e : enemies) {
        Vector3 p = e->transform().position();
        std::vector<Ref<GameObject>> group;
        for (const auto& other : enemies)
            if (Vector3::distance(other->transform().position(), p) <= radius) group.push_back(other);
        if (group.size() > best) {
            best = group.size();
            target = centroid(group);
        }
    }
    if (best < 2) return false;
    Camera* camera = Camera::main(app.scene());
    if (!camera) return false;
    Vector3 s = camera->worldToScreenPoint(target);
    if (s.z <= 0 || app.ui().hitTest({s.x, s.y})) return false;
    // The target is checked before this click, so the bomb button is not pressed without a place
    // to drop. The drop follows 3 frames later, after the button's release at frame 1.
    if (!clickWidget(app, "Canvas/Game panel/Bomb button")) return false;
    tap({s.x, s.y}, 3);
    return true;
}

bool AutoplayPlayer::deploy(App& app, CharacterManager& commander) {
    int gold = CharacterManager::shared(app).gold;
    int choice = -1;
    for (std::size_t i = 0; i < commander.troops.size(); ++i) {
        const Troop& t = commander.troops[i];
        if (!t.button || t.troopCosts > gold) continue;
        // On equal cost the lower troop number stays chosen.
        if (choice < 0 || t.troopCosts > commander.troops[std::size_t(choice)].troopCosts) choice = int(i);
    }
    if (choice < 0) return false;

    Scene& scene = app.scene();
    Vector3 castle = centroid(scene.findAllWithTag("Player Castle"));
    // The spawn positions stand in as the threat while no enemy is on the field.
    Vector3 threat = centroid(scene.findAllWithTag("Enemy spawn position"));
    float nearest = std::numeric_limits<float>::infinity();
    for (const auto& e : scene.findAllWithTag("Enemy")) {
        float d = Vector3::distance(e->transform().position(), castle);
        if (d < nearest) {
            nearest = d;
            threat = e->transform().position();
        }
    }
    Vector3 toward = Vector3{threat.x - castle.x, 0, threat.z - castle.z};
    float reach = toward.magnitude();
    // Without a direction from castle to threat, the division below would break down.
    if (reach < 1e-3f) return false;
    Vector3 dir = toward / reach;
    // A few metres on our side of the threat, never inside our own walls.
    float along = std::max(reach - 6, 14.0f);
    // Spreads deployments sideways over -3, -1.5, 0, 1.5 and 3: frame 103 gives 3 - 2 = 1, so 1.5.
    // The remainder is cast before subtracting because the unsigned frame would wrap below zero.
    float side = float(int(frame % 5) - 2) * 1.5f;
    Vector3 across{dir.z, 0, -dir.x};
    std::optional<Vector2> screen;
    // Steps back toward the castle until a point is usable: with reach 30 it tries 24, 21, 18 and
    // 15.
    for (int attempt = 0; attempt < 4 && !screen; ++attempt)
        screen = groundPoint(app, castle + dir * (along - float(attempt) * 3) + across * side);
    if (!screen) return false;

    int wait = 0;
    // A troop already selected needs no button click; otherwise the ground tap waits 3 frames for
    // that click to finish.
    if (commander.selectedTroop() != choice) {
        if (!clickWidget(app,
                         "Canvas/Game panel/Character panel/Character buttons/" + std::to_string(choice)))
            return false;
        wait = 3;
    }
    tap(*screen, wait);
    // Longer than the tap itself needs, so deployments are at least 20 frames apart.
    busyUntil = std::max(busyUntil, frame + std::uint64_t(wait + 20));
    return true;
}

std::string AutoplayPlayer::summary(App& app) {
    const Manager::Shared& flow = Manager::shared(app);
    const char* outcome = flow.victory ? "victory" : flow.gameOver ? "defeat" : "no result";
    auto* manager = app.scene().findObjectOfType<Manager>();
    float seconds = manager ? manager->time : 0;
    // Cuts the time to tenths without rounding: 83.47 becomes 834, then 83.4.
    return concat("Battle: ", outcome, " after ", formatNumber(float(int(seconds * 10)) / 10), " s, ",
                  flow.enemiesKilled, " kills, ", CharacterManager::shared(app).gold, " gold");
}

}  // namespace battle
