/*
 * Runs one fighting unit on both devices of a networked match. On the master client each frame
 * follows a pending move order, or else looks for the nearest enemy unit and falls back to a
 * castle segment, and then checks for death. writeStream() sends the outcome, and on the client
 * readStream() stores it for display() to glide toward. The client simulates too until
 * StartClient() has switched its agent off. Sides are told apart by scene tags, which SetTags()
 * derives from the master and local flags, so both flags must be right before it runs.
 */
#include "duel/unit.h"

#include <algorithm>
#include <limits>

#include "duel/archer.h"
#include "duel/castle_multiplayer.h"
#include "platform/anim/animator.h"
#include "platform/app/app.h"
#include "platform/content/type_registry.h"
#include "platform/core/random.h"
#include "platform/fx/particle_system.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/net/network_view.h"
#include "platform/net/service.h"
#include "platform/net/stream_reader.h"
#include "platform/net/stream_writer.h"
#include "platform/render/camera.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "platform/ui/image.h"

namespace duel {

using namespace platform;

namespace {
// A move order is done this far inside the agent's stopping distance.
constexpr float reachMargin = 0.1f;
constexpr float moveStoppingDistance = 2;
constexpr float clientLocalSeconds = 1;
constexpr float turnRate = 4;

// Compares the squared length, so a vector shorter than 0.00001 counts as zero. UnitUpdate() uses
// this to see that no move order is pending.
bool isZero(Vector3 v) { return v.sqrMagnitude() < 1e-10f; }
}  // namespace

// A stream update may come in the frame the unit arrives, before its first frame: what reading it
// needs is known from the awakening on.
void Unit::awake() {
    master = app().network().isMasterClient();
    archer = getComponent<Archer>() != nullptr;
    anims.clear();
    for (Animator* a : gameObject().getComponentsInChildren<Animator>(true)) anims.emplace_back(a);
    agent = getComponent<NavMeshAgent>();
    startHealth = health;
}

void Unit::start() {
    // Streamed health is not the full value the bar measures against.
    if (master || lastSerializeTime == 0) startHealth = health;
    // The client sets no colour or tags here: those follow from SetLocalState(), which the master
    // client calls remotely below.
    if (!master) {
        // Without an update yet, the streamed placement starts at the unit's own, so display()
        // does not pull it toward the origin.
        if (lastSerializeTime == 0) position = lastPosition = transform().position();
        startRoutine(StartClient());
        return;
    }
    // Saved before a move order can replace it; UnitUpdate() puts it back when the order ends.
    if (agent) defaultStoppingDistance = agent->stoppingDistance;
    // The flag is relative to the device, so the other side gets the opposite value. A master
    // client's own unit has master and local both true here and both false there, and
    // belongsToMaster() is true on both.
    if (auto* view = getComponent<net::NetworkView>(); view && view->id() != 0)
        view->rpc("SetLocalState", net::RpcTarget::Others, {Value(!local)});
    SetUnitColor();
    SetTags();
    if (wizard) startRoutine(SpawnSkeletons());
}

// Ends the client's own simulation. The agent is switched off because from then on display()
// places the unit, and the two would otherwise both move it.
Routine Unit::StartClient() {
    co_await WaitForSeconds{clientLocalSeconds};
    clientStarted = true;
    if (agent) agent->enabled = false;
}

void Unit::update() {
    if (master || !clientStarted)
        UnitUpdate();
    else
        display();
    if (Image* bar = healthBar.get()) {
        bar->setFillAmount(startHealth > 0 ? health / startHealth : 0);
        Transform* panel = bar->transform().parent();
        // Climbs to the third ancestor of the bar, which is the panel to turn; a shorter chain
        // gives null and the turn is skipped.
        for (int level = 1; panel && level < 3; ++level) panel = panel->parent();
        // Aims at the camera's mirror image through the unit, so the panel faces away from the
        // camera position: with the unit at (0, 0, 0) and the camera at (0, 10, -10), the point is
        // (0, -10, 10).
        if (Camera* camera = Camera::main(scene()); panel && camera)
            panel->lookAt(transform().position() * 2 - camera->transform().position());
    }
    if (selectedObject && selectedObject->activeSelf() != selected) selectedObject->setActive(selected);
}

// The flag must change first, since the colour and the tags are both worked out from it.
void Unit::SetLocalState(bool isLocal) {
    local = isLocal;
    SetUnitColor();
    SetTags();
}

void Unit::SetUnitColor() {
    if (Image* bar = healthBar.get()) bar->color = belongsToMaster() ? masterClientColor : clientColor;
}

// The unit's own tag is what enemies search for, and the two attack tags name the opposite side. A
// unit of the master's side carries masterClientUnit and hunts clientUnit and clientCastle.
void Unit::SetTags() {
    bool masterSide = belongsToMaster();
    attackTag = masterSide ? clientUnit : masterClientUnit;
    castleAttackTag = masterSide ? clientCastle : masterClientCastle;
    gameObject().setTag(masterSide ? masterClientUnit : clientUnit);
}

// A move order takes precedence over fighting: Navigate() does not run until clickedPosition is
// zero again. The health check comes last and applies in either case.
void Unit::UnitUpdate() {
    if (isZero(clickedPosition)) {
        Navigate();
    } else if (NavMeshAgent* a = agent.get()) {
        a->setDestination(clickedPosition);
        // A differing stopping distance marks an order not yet taken up, so the agent is released
        // once. A new click on the way only changes the destination.
        if (a->stoppingDistance != moveStoppingDistance) {
            setStopped(false);
            a->stoppingDistance = moveStoppingDistance;
        }
        // With the values above, the order ends within 2.1 units of the point. Restoring the
        // default distance matters because Navigate() derives its attack reach from it.
        if (Vector3::distance(transform().position(), clickedPosition) < a->stoppingDistance + reachMargin) {
            a->stoppingDistance = defaultStoppingDistance;
            clickedPosition = Vector3::zero();
        } else if (attacking()) {
            SetAnim(false);
        }
    } else {
        // Nothing can walk it there: the order is over at once.
        clickedPosition = Vector3::zero();
    }
    if (health <= 0) Die();
}

// Units come first: the castle is attacked only when no enemy unit lies within minAttackDistance.
// Otherwise the unit walks to its target and strikes once in reach.
void Unit::Navigate() {
    Ref<GameObject> target = GetTarget(attackTag);
    Vector3 p = transform().position();
    if (!target || Vector3::distance(p, target->transform().position()) > minAttackDistance) {
        AttackCastle();
        return;
    }
    Vector3 targetPosition = target->transform().position();
    if (NavMeshAgent* a = agent.get()) {
        a->setDestination(targetPosition);
        if (a->isStopped) setStopped(false);
    }
    // Without an agent the reach is just the margin, 0.1.
    float reach = (agent ? agent->stoppingDistance : 0) + reachMargin;
    if (Vector3::distance(p, targetPosition) < reach) {
        // Damage is a rate, so the frame time scales it: 20 per second over a 0.02-second frame
        // takes 0.4. The victim finds its health used up in its own UnitUpdate().
        if (auto* victim = target->getComponent<Unit>()) victim->health -= app().time().deltaTime() * damage;
        LookAt(*target);
        if (!attacking()) SetAnim(true);
    } else if (attacking()) {
        SetAnim(false);
    }
    if (archer) UpdateArrowForce(targetPosition);
}

// Returns the nearest object with the tag, or an empty reference if there is none. Starting from
// infinity lets the first candidate win, and of equally distant ones the first found stays.
Ref<GameObject> Unit::GetTarget(const std::string& tag) const {
    if (tag.empty()) return {};
    Vector3 p = transform().position();
    Ref<GameObject> best;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const Ref<GameObject>& candidate : scene().findAllWithTag(tag)) {
        float d = Vector3::distance(candidate->transform().position(), p);
        if (d < bestDistance) {
            bestDistance = d;
            best = candidate;
        }
    }
    return best;
}

void Unit::AttackCastle() {
    // The segment is kept between frames, so the search runs only while there is none. The frame
    // that finds one does nothing more; the advance starts with the next call.
    if (!enemyCastle) {
        if (Ref<GameObject> segment = GetTarget(castleAttackTag)) enemyCastle = segment;
        return;
    }
    GameObject& segment = *enemyCastle;
    Vector3 segmentPosition = segment.transform().position();
    if (archer) UpdateArrowForce(segmentPosition);
    if (Vector3::distance(transform().position(), segmentPosition) < castleStoppingDistance) {
        Transform* parent = segment.transform().parent();
        if (auto* castle = parent ? parent->gameObject().getComponent<CastleMultiplayer>() : nullptr)
            castle->AttackCastle(segment, damage);
        LookAt(segment);
        CheckState(true);
    } else {
        if (agent) agent->setDestination(segmentPosition);
        CheckState(false);
    }
}

// Keeps the unit's own height in the aim point, so it turns toward the target without tilting up
// or down.
void Unit::LookAt(GameObject& target) {
    Vector3 t = target.transform().position();
    transform().lookAt({t.x, transform().position().y, t.z});
}

// Keeps animation and walking opposed: attacking stops the agent, and not attacking releases it.
// Each is written only when it differs from the wanted state.
void Unit::CheckState(bool attack) {
    if (attacking() != attack) SetAnim(attack);
    if (agent && agent->isStopped != attack) setStopped(attack);
}

// Sets every animator alike, because attacking() reads only the first one and takes it to stand
// for the rest. With no animators, attacking() stays false.
void Unit::SetAnim(bool value) {
    for (const Ref<Animator>& a : anims)
        if (a) a->setBool("Attacking", value);
}

bool Unit::attacking() const { return !anims.empty() && anims.front() && anims.front()->getBool("Attacking"); }

void Unit::setStopped(bool stopped) {
    // The spawn state holds a wizard still; only its own end lets it go.
    if (!agent || (wizardSpawns && !stopped)) return;
    agent->isStopped = stopped;
}

// Upward force grows with distance and height difference, forward force with distance alone. At a
// distance of 10 and a target 2 higher, the result is (0, 210, 550).
void Unit::UpdateArrowForce(Vector3 targetPosition) {
    Vector3 p = transform().position();
    float d = Vector3::distance(p, targetPosition);
    float h = targetPosition.y - p.y;
    arrowForce = {0, 12 * d + 45 * h, 55 * d};
}

// Only records the order, replacing an earlier one; UnitUpdate() carries it out and clears it.
void Unit::MoveToClick(Vector3 point) { clickedPosition = point; }

CastleMultiplayer* Unit::ownCastle() const {
    const std::string& tag = local ? masterClientCastle : clientCastle;
    if (!tag.empty())
        if (Ref<GameObject> segment = scene().findWithTag(tag))
            if (Transform* parent = segment->transform().parent())
                if (auto* castle = parent->gameObject().getComponent<CastleMultiplayer>()) return castle;
    // Every segment of that side has fallen: its controller is still known by who owns it.
    bool masterSide = belongsToMaster();
    // Owner and role are compared as in belongsToMaster(): a castle owned here counts as the
    // master's side on the master client and as the other side on the client.
    for (CastleMultiplayer* castle : scene().findObjectsOfType<CastleMultiplayer>())
        if ((castle->owned() == master) == masterSide) return castle;
    return nullptr;
}

// Comes again each simulated frame while health is 0 or less. The removed flag is set only once a
// castle is found, so a failed search is retried, while a successful one hands the unit over a
// single time.
void Unit::Die() {
    if (removed) return;
    auto* view = getComponent<net::NetworkView>();
    // Only the owner of the view removes it; on the client this is harmless and may come again.
    if (!view || !view->isMine()) return;
    CastleMultiplayer* castle = ownCastle();
    if (!castle) return;
    removed = true;
    castle->DestroyUnit(gameObject(), unitType, dieEffect);
}

// Runs on the master client for the wizard's whole life. The first round comes at once; a round
// that falls during an attack is skipped, and the next chance comes skeletonDelay seconds later.
Routine Unit::SpawnSkeletons() {
    for (;;) {
        if (!attacking())
            if (auto* view = getComponent<net::NetworkView>(); view && view->id() != 0)
                view->rpc("StartSkeletonSpawner", net::RpcTarget::All, {});
        co_await WaitForSeconds{skeletonDelay};
    }
}

void Unit::StartSkeletonSpawner() { startRoutine(SpawnSkeletonsLocal()); }

Routine Unit::SpawnSkeletonsLocal() {
    WizardSpawnState(true);
    co_await WaitForSeconds{0.5f};
    if (spawnEffect) spawnEffect->play();
    // Only the master client makes skeletons, though the routine runs on both devices. The pauses
    // share out two seconds: 4 skeletons come 0.5 seconds apart. A count of 0 never enters the
    // loop, so nothing is divided by it.
    if (master)
        for (int i = 0; i < skeletonCount; ++i) {
            SpawnSkeleton();
            co_await WaitForSeconds{2.0f / float(skeletonCount)};
        }
    if (spawnEffect) spawnEffect->stop();
    co_await WaitForSeconds{0.5f};
    WizardSpawnState(false);
}

// While the flag is set, setStopped() refuses to release the agent, so neither a move order nor
// navigation can walk the wizard away. The agent is therefore written directly here.
void Unit::WizardSpawnState(bool state) {
    wizardSpawns = state;
    if (agent) agent->isStopped = state;
    if (!anims.empty() && anims.front()) anims.front()->setBool("Spawning", state);
}

void Unit::SpawnSkeleton() {
    Random& random = app().random();
    float r1 = random.range(1.0f, 2.0f);
    float r2 = random.range(-0.5f, 0.5f);
    // Places the skeleton 1 to 2 units ahead and up to 0.5 to either side of the wizard.
    Vector3 at = transform().position() + transform().forward() * r1 + transform().right() * r2;
    GameObject* localCastle = CastleMultiplayer::shared(app()).LocalCastle.get();
    if (auto* castle = localCastle ? localCastle->getComponent<CastleMultiplayer>() : nullptr)
        castle->SpawnUnit(at, local, -1);
}

// Moves at the estimated speed and lands exactly when the step covers the rest, so it cannot
// overshoot. At speed 3, a 0.02-second frame covers 0.06 units.
void Unit::display() {
    float dt = app().time().deltaTime();
    Vector3 p = transform().position();
    Vector3 toTarget = position - p;
    float remaining = toTarget.magnitude();
    float step = clientSpeed * dt;
    if (remaining <= step || remaining < 1e-6f)
        transform().setPosition(position);
    else
        transform().setPosition(p + toTarget * (step / remaining));
    // Turns by a share of the remaining angle: 0.08 in a 0.02-second frame. The cap at 1 takes
    // effect from 0.25 seconds on.
    if (rotationKnown)
        transform().setRotation(Quaternion::lerp(transform().rotation(), rotation, std::min(1.0f, dt * turnRate)));
}

// Must run after the new position is stored but before the last time and position are overwritten.
// Moving 0.3 units in 0.1 seconds gives a speed of 3. The first update has nothing to compare
// with.
void Unit::EstimateSpeed() {
    if (lastSerializeTime == 0) return;
    float elapsed = app().time().time() - lastSerializeTime;
    // Two updates in one instant say nothing about the speed: keep the last estimate.
    if (elapsed <= 0) return;
    clientSpeed = Vector3::distance(position, lastPosition) / elapsed;
}

// The order and types must match readStream(). The arrow force is sent for archers only, so both
// devices must agree on whether the unit is one.
void Unit::writeStream(net::StreamWriter& stream) {
    if (!master) return;
    stream.write(Value(health));
    stream.write(Value(transform().position()));
    stream.write(Value(transform().rotation()));
    stream.write(Value(attacking()));
    if (archer) stream.write(Value(arrowForce));
}

void Unit::readStream(net::StreamReader& stream) {
    if (master) return;
    float h = stream.readFloat();
    Vector3 p = stream.readVector3();
    Quaternion r = stream.readQuaternion();
    bool attack = stream.readBool();
    Vector3 force = archer ? stream.readVector3() : arrowForce;
    // Everything is read into locals first, so an incomplete update changes nothing of the unit.
    if (!stream.ok()) return;
    health = h;
    position = p;
    rotation = r.normalized();
    rotationKnown = true;
    if (!anims.empty()) SetAnim(attack);
    arrowForce = force;
    EstimateSpeed();
    lastSerializeTime = app().time().time();
    lastPosition = position;
}

// The two remote names must stay the same as the strings passed to rpc() in start() and
// SpawnSkeletons(), and both accept calls from the master client only.
void Unit::describe(TypeBuilder<Unit>& t) {
    t.field("health", &Unit::health)
        .field("damage", &Unit::damage)
        .field("minAttackDistance", &Unit::minAttackDistance)
        .field("castleStoppingDistance", &Unit::castleStoppingDistance)
        .field("dieEffect", &Unit::dieEffect)
        .field("healthBar", &Unit::healthBar)
        .field("masterClientColor", &Unit::masterClientColor)
        .field("clientColor", &Unit::clientColor)
        .field("clientCastle", &Unit::clientCastle)
        .field("masterClientCastle", &Unit::masterClientCastle)
        .field("clientUnit", &Unit::clientUnit)
        .field("masterClientUnit", &Unit::masterClientUnit)
        .field("unitType", &Unit::unitType)
        .field("selectedObject", &Unit::selectedObject)
        .field("wizard", &Unit::wizard)
        .field("spawnEffect", &Unit::spawnEffect)
        .field("skeletonCount", &Unit::skeletonCount)
        .field("skeletonDelay", &Unit::skeletonDelay)
        .field("attackTag", &Unit::attackTag)
        .field("castleAttackTag", &Unit::castleAttackTag)
        .field("startHealth", &Unit::startHealth)
        .field("defaultStoppingDistance", &Unit::defaultStoppingDistance)
        .field("lastSerializeTime", &Unit::lastSerializeTime)
        .field("lastPosition", &Unit::lastPosition)
        .field("clientSpeed", &Unit::clientSpeed)
        .field("enemyCastle", &Unit::enemyCastle)
        .field("agent", &Unit::agent)
        .field("anims", &Unit::anims)
        .field("selected", &Unit::selected)
        .field("local", &Unit::local)
        .field("arrowForce", &Unit::arrowForce)
        .field("master", &Unit::master)
        .field("archer", &Unit::archer)
        .field("wizardSpawns", &Unit::wizardSpawns)
        .field("clientStarted", &Unit::clientStarted)
        .field("position", &Unit::position)
        .field("rotation", &Unit::rotation)
        .field("clickedPosition", &Unit::clickedPosition)
        .remoteOperation("SetLocalState", &Unit::SetLocalState, RemoteCaller::MasterClient, Bounded<bool>{})
        .operation("SetUnitColor", &Unit::SetUnitColor)
        .operation("SetTags", &Unit::SetTags)
        .operation("UnitUpdate", &Unit::UnitUpdate)
        .operation("Navigate", &Unit::Navigate)
        .operation("AttackCastle", &Unit::AttackCastle)
        .operation("CheckState", &Unit::CheckState)
        .operation("SetAnim", &Unit::SetAnim)
        .operation("UpdateArrowForce", &Unit::UpdateArrowForce)
        .operation("MoveToClick", &Unit::MoveToClick)
        .operation("Die", &Unit::Die)
        .remoteOperation("StartSkeletonSpawner", &Unit::StartSkeletonSpawner, RemoteCaller::MasterClient)
        .operation("WizardSpawnState", &Unit::WizardSpawnState)
        .operation("SpawnSkeleton", &Unit::SpawnSkeleton)
        .operation("EstimateSpeed", &Unit::EstimateSpeed);
}

}  // namespace duel
