/*
 * Runs one unit frame by frame: update looks for a castle part or target when it has none, shows
 * the strength bar, starts death, reads a move order, and then engages or wanders. engage takes
 * the first that applies of a move order, a target in range and the castle. Units hurt each other
 * and castle parts by lowering their lives directly, and the victim reacts in its own update.
 * Target searches use candidates shared across the app, for one unit in findCurrentTarget or for
 * all of them in retargetAll.
 */
#include "battle/character.h"

#include <limits>

#include "battle/castle.h"
#include "battle/character_manager.h"
#include "battle/manager.h"
#include "battle/mobile.h"
#include "battle/target_candidates.h"
#include "battle/target_index.h"
#include "battle/walk_area.h"
#include "platform/anim/animator.h"
#include "platform/app/app.h"
#include "platform/audio/audio_clip_codec.h"
#include "platform/audio/audio_source.h"
#include "platform/content/type_registry.h"
#include "platform/core/prefetch.h"
#include "platform/fx/particle_system.h"
#include "platform/input/input.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/scene/scene.h"
#include "platform/ui/slider.h"

namespace battle {

using namespace platform;

namespace {
// Follows the reference unchecked, so callers test it first or pass an object the scene has just
// listed.
float distanceTo(const Ref<GameObject>& object, Vector3 from) {
    return Vector3::distance(object->transform().position(), from);
}
}  // namespace

void Character::start() {
    source = getComponent<AudioSource>();
    sourceClip = nullptr;
    selected = false;
    goingToClickedPos = false;
    agent = getComponent<NavMeshAgent>();
    animators.clear();
    for (Animator* a : gameObject().getComponentsInChildren<Animator>(true)) animators.emplace_back(a);

    if (Transform* h = transform().find("Health")) {
        health = &h->gameObject();
        if (Transform* bar = h->find("Healthbar")) healthbar = &bar->gameObject();
        health->setActive(false);
    }
    if (Transform* marker = transform().find("selected object")) {
        selectedObject = &marker->gameObject();
        selectedObject->setActive(false);
    }

    if (healthbar)
        if (auto* slider = healthbar->getComponent<Slider>()) slider->maxValue = lives;
    // update shows the strength bar once lives differs from this value, so an unhurt unit keeps
    // its bar hidden.
    startLives = lives;
    // Read before anything shortens it: move orders and wandering cut the distance to 2, and
    // engage puts this value back.
    defaultStoppingDistance = stoppingDistance();

    findClosestCastle();

    if (Transform* dust = transform().find("dust"))
        dustEffect = dust->gameObject().getComponent<ParticleSystem>();
    // Comes after the agent and the animators are filled in, as the routine uses both.
    if (wizard) startRoutine(spawnSkeletons());
    area = scene().findObjectOfType<WalkArea>();
}

void Character::update() {
    Vector3 p = transform().position();

    bool castleWasMissing = false;
    // Searching again only while there is no part keeps the cost of the tag lookup out of ordinary
    // frames. With no part left in the scene this runs every frame, which is what lets the unit
    // wander.
    if (!castle) {
        findClosestCastle();
        castleWasMissing = true;
    }

    if (lives != startLives) {
        if (health) {
            if (!health->activeSelf()) health->setActive(true);
            // Looking away from the camera through the unit makes the bar face it squarely.
            if (Camera* camera = Camera::main(scene()))
                health->transform().lookAt(p * 2 - camera->transform().position());
        }
        if (healthbar)
            if (auto* slider = healthbar->getComponent<Slider>()) slider->setValue(lives);
    }

    bool targetWasMissing = false;
    if (!currentTarget) {
        findCurrentTarget();
        targetWasMissing = true;
    }

    // Less than 1 counts as dead, so 0.5 left is not enough to live. die destroys the unit only at
    // the end of the frame, so the rest of this update still runs and may deal one last frame of
    // damage.
    if (lives < 1) startRoutine(die());

    // Dust shows while the unit is not attacking. Asking isPlaying first limits play and stop to
    // the frames where that changes.
    if (dustEffect) {
        bool isAttacking = attacking();
        if (!isAttacking && !dustEffect->isPlaying()) dustEffect->play();
        if (isAttacking && dustEffect->isPlaying()) dustEffect->stop();
    }

    // Read before the choice below, so an order given in this frame already keeps the unit from
    // wandering.
    checkForClickedPosition();

    // What the searches above found takes effect next frame.
    if (castleWasMissing && targetWasMissing && !goingToClickedPos)
        wander();
    else
        engage();
}

void Character::engage() {
    Vector3 p = transform().position();
    // Damage is per second: 10 per second over a frame of 0.02 s takes 0.2 from the victim.
    float frameDamage = app().time().deltaTime() * damage;

    // A move order keeps its short stopping distance until it arrives.
    if (stoppingDistance() != defaultStoppingDistance && !goingToClickedPos)
        setStoppingDistance(defaultStoppingDistance);

    if (goingToClickedPos) {
        // Arrival allows 1 more than the stopping distance, because the agent halts around that
        // distance and may come no nearer. With a distance of 2 the unit has arrived once it is
        // closer than 3.
        if (Vector3::distance(p, targetPosition) < stoppingDistance() + 1) {
            goingToClickedPos = false;
            // spawnSkeletons stops the agent while skeletons are raised; the checks of
            // wizardSpawns in this method keep it from being released too early.
            if (!wizardSpawns) setStopped(false);
        }
        // Until it arrives, a unit under orders ignores enemies and castle parts alike, even those
        // within reach.
        return;
    }

    // Despite its name this is the far limit: a target nearer than it is chased, and one farther
    // away is left for the castle.
    if (currentTarget && distanceTo(currentTarget, p) < minAttackDistance) {
        Vector3 targetPos = currentTarget->transform().position();
        float d = Vector3::distance(p, targetPos);
        if (!wizardSpawns) setStopped(false);
        setDestination(targetPos);
        if (d <= stoppingDistance()) {
            // Keeping the unit's own height makes it turn on the spot without tilting toward a
            // target that stands higher or lower.
            transform().lookAt(Vector3{targetPos.x, p.y, targetPos.z});
            setAttacking(true);
            playClip(attackAudio);
            // Targets are found by tag and need not carry a Character; one without it is attacked
            // for show but loses nothing.
            if (Character* unit = victim.of(currentTarget.get())) unit->lives -= frameDamage;
        }
        // The animator is asked last: a unit within reach has just set it.
        if (d > stoppingDistance() && !wizardSpawns && attacking()) {
            setAttacking(false);
            playClip(runAudio);
        }
        return;
    }

    if (!wizardSpawns) setStopped(false);
    // When no part is left, the position stays that of the last one found, and the unit keeps
    // heading there.
    setDestination(castleAttackPosition);
    Castle* part = castlePart.of(castle.get());
    float partSize = part ? part->size : 0;
    // Distance is measured to the part's position, so its radius is added: a
    // castleStoppingDistance of 3 and a size of 2 let the unit strike from 5 away.
    if (castle && Vector3::distance(p, castleAttackPosition) <= castleStoppingDistance + partSize) {
        setStopped(true);
        setAttacking(true);
        if (part) part->lives -= frameDamage;
        playClip(attackAudio);
    } else if (!wizardSpawns) {
        setStopped(false);
        setAttacking(false);
        playClip(runAudio);
    }
}

void Character::wander() {
    if (!area) return;
    Vector3 p = transform().position();
    if (stoppingDistance() > 2) setStoppingDistance(2);
    // A zero vector means no point has been drawn or the last ray missed. The unit draws a new
    // point once it is within 3 of the old one, which is before the agent's stopping distance of
    // at most 2 would halt it.
    if (randomTarget.sqrMagnitude() < 1e-10f || Vector3::distance(randomTarget, p) < 3)
        randomTarget = getRandomPosition(*area);
    // The ray met no ground, so the unit waits and draws again in its next wandering frame.
    if (randomTarget.sqrMagnitude() < 1e-10f) return;
    if (attacking()) {
        setAttacking(false);
        playClip(runAudio);
    }
    // Also while a wizard raises skeletons: wandering is the one step that moves it on.
    setStopped(false);
    setDestination(randomTarget);
}

void Character::findClosestCastle() {
    Vector3 p = transform().position();
    float best = std::numeric_limits<float>::infinity();
    for (const Ref<GameObject>& part : scene().findAllWithTag(attackCastleTag)) {
        float d = distanceTo(part, p);
        // The strict comparison keeps the first listed of two equally near parts.
        if (d < best) {
            castle = part;
            best = d;
        }
    }
    // The position is copied once per search, so engage can go on using it after the part is gone.
    if (castle) castleAttackPosition = castle->transform().position();
}

Character::Shared& Character::shared(App& app) { return app.shared<Shared>(); }

bool Character::holdsTarget() const {
    return currentTarget && TargetIndex::sqrDistance(currentTarget->transform().position(),
                                                     transform().position()) <= TargetIndex::holdDistanceSqr;
}

void Character::findCurrentTarget() {
    if (holdsTarget()) return;
    Shared& s = shared(app());
    // When the search offers nothing, the unit keeps the target it had.
    if (GameObject* found = s.lostTargets.choose(scene(), attackTag, transform().position(), currentTarget,
                                                 s.targetSearch == TargetSearch::Index))
        currentTarget = found;
}

bool Character::settledAgainst(std::uint64_t version) const {
    // Positions are compared exactly, since even a small move can change which candidate is
    // chosen. Gathered lists start at version 1, so the version 0 of a new unit does not match and
    // it searches at least once.
    if (version != settled.version || transform().position() != settled.from) return false;
    GameObject* target = currentTarget.get();
    // The recorded pointer is only compared, not followed, so it may outlast its object; the
    // position is read through the live reference.
    return target == settled.target && (!target || target->transform().position() == settled.targetAt);
}

void Character::settle(std::uint64_t version) {
    GameObject* target = currentTarget.get();
    settled = {version, transform().position(), target, target ? target->transform().position() : Vector3{}};
}

void Character::retargetAll(App& app, const Character* except) {
    // Nothing is created, destroyed or moved while they search, so each tag's candidates are
    // gathered (and indexed) once for all the units that fight them, and kept for the next search
    // while they stay where they are.
    Shared& s = shared(app);
    const bool indexed = s.targetSearch == TargetSearch::Index;
    // Has to come before the first call to current, which would otherwise take lists checked in an
    // earlier search as still current.
    s.candidates.beginSearch();
    const std::vector<Character*> units = app.scene().findObjectsOfType<Character>();
    // Units, their transforms and their targets lie scattered in memory: each is asked for some
    // units ahead, in the order the search reads them, so that the waits overlap.
    const std::size_t n = units.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The fetching has two stages. Twelve units ahead the unit's own fields are asked for;
        // eight ahead they have had four steps to arrive, so currentTarget can be read there to
        // find the target's object.
        if (i + 12 < n) {
            const Character* u = units[i + 12];
            prefetchBytes(u, 1);
            prefetchBytes(&u->attackTag, 1);
            prefetchBytes(&u->currentTarget, 1);
            prefetchBytes(&u->settled, 1);
        }
        if (i + 8 < n) {
            prefetchBytes(&units[i + 8]->transform(), sizeof(Transform));
            // A target's transform is part of its object.
            if (const GameObject* target = units[i + 8]->currentTarget.get())
                prefetchBytes(target, sizeof(GameObject));
        }
        Character* other = units[i];
        if (other == except) continue;
        const CandidateLists::List& list = s.candidates.current(app.scene(), other->attackTag, indexed);
        // Same version, same places and same target mean the same outcome, so the search can be
        // skipped.
        if (other->settledAgainst(list.version)) continue;
        if (!other->holdsTarget())
            if (const Ref<GameObject>* chosen =
                    list.candidates.choose(other->transform().position(), other->currentTarget))
                other->currentTarget = *chosen;
        // Recorded even when the unit held its target or was offered none, since that result would
        // repeat too.
        other->settle(list.version);
    }
}

Vector3 Character::getRandomPosition(const WalkArea& walkArea) {
    Random& random = app().random();
    float rx = random.range(-walkArea.area.x / 2, walkArea.area.x / 2);
    float rz = random.range(-walkArea.area.z / 2, walkArea.area.z / 2);
    // The ray starts at the top of the box and runs its full height: a box centred at y = 5 and 10
    // high is probed from 10 down to 0.
    Vector3 origin{walkArea.center.x + rx, walkArea.center.y + walkArea.area.y / 2, walkArea.center.z + rz};
    auto hit = app().physics().raycast(origin, Vector3::down(), walkArea.area.y);
    return hit ? hit->point : Vector3::zero();
}

void Character::checkForClickedPosition() {
    if (!selected) return;
    Input& input = app().input();
    bool touchLayout = bool(scene().find("Mobile"));
    // With the single-player touch layout present, a press is an order only in its move mode;
    // otherwise the second mouse button gives the order.
    bool order = touchLayout ? input.getMouseButtonDown(0) && Mobile::shared(app()).selectionModeMove
                             : input.getMouseButtonDown(1);
    if (!order) return;

    Camera* camera = Camera::main(scene());
    if (!camera) return;
    auto hit = app().physics().raycast(camera->screenPointToRay(input.mousePosition()));
    // Only the ground takes orders, so a click whose ray ends on something else leaves the unit as
    // it was.
    if (!hit || !hit->gameObject || hit->gameObject->tag() != "Battle ground") return;
    Vector3 point = hit->point;

    setStopped(false);
    setDestination(point);
    // A long-reach unit (an archer) walks on to within 2 of the point rather than stopping at its reach.
    if (stoppingDistance() > 2) setStoppingDistance(2);

    CharacterManager::Shared& commander = CharacterManager::shared(app());
    commander.clickedPos = point;
    targetPosition = point;
    // From here on engage only waits for the arrival at targetPosition, and wandering is held off.
    goingToClickedPos = true;

    // Has to be done here, because engage returns early during an order and would leave the attack
    // animation and sound running.
    setAttacking(false);
    playClip(runAudio);

    // The commander finds the marker at its creation; until one runs, the first order does.
    if (!commander.target) commander.target = scene().findByPath("target");
    if (commander.target) {
        commander.target->transform().setPosition(point);
        commander.target->setActive(true);
    }
}

// Repeats for as long as the routine runs. With a newSkeletonsWaitTime of 10 and at least one
// skeleton, a round takes about 0.5 + 2 + 0.5 + 10 = 13 seconds.
Routine Character::spawnSkeletons() {
    if (spawnEffect) spawnEffect->stop();
    for (;;) {
        // The fight is looked at only once per wait, so raising may begin up to
        // newSkeletonsWaitTime seconds after it ends.
        while (attacking() ||
               (currentTarget && distanceTo(currentTarget, transform().position()) < minAttackDistance))
            co_await WaitForSeconds{newSkeletonsWaitTime};

        // Tells engage to leave the agent stopped and the animation alone until the round is over.
        wizardSpawns = true;
        setStopped(true);
        if (!animators.empty() && animators.front()) animators.front()->setBool(spawningParameter, true);
        co_await WaitForSeconds{0.5f};

        if (spawnEffect) spawnEffect->play();
        for (int i = 0; i < skeletonAmount; ++i) {
            spawnSkeleton();
            // The pauses share out 2 seconds whatever the amount, so 4 skeletons come 0.5 s apart.
            // At an amount of 0 the loop body, and with it the division, does not run.
            co_await WaitForSeconds{2.0f / float(skeletonAmount)};
        }

        if (spawnEffect) spawnEffect->stop();
        co_await WaitForSeconds{0.5f};

        wizardSpawns = false;
        if (!animators.empty() && animators.front()) animators.front()->setBool(spawningParameter, false);
        co_await WaitForSeconds{newSkeletonsWaitTime};
    }
}

void Character::spawnSkeleton() {
    if (!skeleton) return;
    Vector3 p = transform().position();
    // At least 1 unit to the side, so that the skeleton does not appear on the wizard's own spot.
    float dx = app().random().range(1.0f, 2.0f);
    float dz = app().random().range(-0.5f, 0.5f);
    scene().instantiate(skeleton, Vector3{p.x + dx, p.y, p.z + dz}, Quaternion::identity());
}

Routine Character::die() {
    Vector3 p = transform().position();
    Quaternion rotation = transform().rotation();
    // The particles stand in for a missing ragdoll; a unit that has both shows only the ragdoll.
    if (!ragdoll) {
        if (dieParticles) {
            GameObject& effect = scene().instantiate(dieParticles, p + Vector3{0, 2, 0}, rotation);
            if (Ref<GameObject> manager = scene().find("Manager"))
                effect.transform().setParent(&manager->transform());
        }
    } else {
        scene().instantiate(ragdoll, p, rotation);
    }

    // The gold is paid for a unit of either side, while only the tag "Enemy" adds to the kill
    // count.
    CharacterManager::shared(app()).gold += addGold;
    if (gameObject().tag() == "Enemy") Manager::shared(app()).enemiesKilled += 1;

    retargetAll(app(), this);

    // The object has to last through the frame, since its update goes on after starting this
    // routine.
    co_await EndOfFrame{};
    scene().destroy(gameObject());
}

bool Character::attacking() const {
    // The first animator can speak for all of them, because setAttacking writes the same value to
    // each.
    return !animators.empty() && animators.front() && animators.front()->getBool(attackingParameter);
}

void Character::setAttacking(bool value) {
    for (const Ref<Animator>& a : animators)
        if (a) a->setBool(attackingParameter, value);
}

void Character::playClip(const AudioClip& clip) {
    // Addresses are compared and the pointer is kept, so pass one of the unit's own clip members,
    // not a temporary. This also makes it cheap to call every frame.
    if (&clip == sourceClip) return;
    AudioSource* s = source.get();
    if (!s) return;
    sourceClip = &clip;
    // A source that already holds the clip is left alone, so its sound is not started over.
    if (s->clip == clip) return;
    s->clip = clip;
    s->play();
}

// Without an agent this is 0 both at start and later, so engage sees no difference to restore, and
// the setters below do nothing.
float Character::stoppingDistance() const { return agent ? agent->stoppingDistance : 0; }

void Character::setStoppingDistance(float distance) {
    if (agent) agent->stoppingDistance = distance;
}

void Character::setStopped(bool stopped) {
    if (agent) agent->isStopped = stopped;
}

void Character::setDestination(Vector3 destination) {
    if (agent) agent->setDestination(destination);
}

// The settled record, sourceClip and the cached components are not listed, as the unit fills them
// in again while it runs.
void Character::describe(TypeBuilder<Character>& t) {
    t.field("lives", &Character::lives)
        .field("damage", &Character::damage)
        .field("minAttackDistance", &Character::minAttackDistance)
        .field("castleStoppingDistance", &Character::castleStoppingDistance)
        .field("addGold", &Character::addGold)
        .field("attackTag", &Character::attackTag)
        .field("attackCastleTag", &Character::attackCastleTag)
        .field("dieParticles", &Character::dieParticles)
        .field("ragdoll", &Character::ragdoll)
        .field("attackAudio", &Character::attackAudio)
        .field("runAudio", &Character::runAudio)
        .field("selected", &Character::selected)
        .field("currentTarget", &Character::currentTarget)
        .field("castleAttackPosition", &Character::castleAttackPosition)
        .field("wizard", &Character::wizard)
        .field("spawnEffect", &Character::spawnEffect)
        .field("skeleton", &Character::skeleton)
        .field("skeletonAmount", &Character::skeletonAmount)
        .field("newSkeletonsWaitTime", &Character::newSkeletonsWaitTime)
        .field("agent", &Character::agent)
        .field("enemies", &Character::enemies)
        .field("health", &Character::health)
        .field("healthbar", &Character::healthbar)
        .field("selectedObject", &Character::selectedObject)
        .field("goingToClickedPos", &Character::goingToClickedPos)
        .field("startLives", &Character::startLives)
        .field("defaultStoppingDistance", &Character::defaultStoppingDistance)
        .field("castle", &Character::castle)
        .field("wizardSpawns", &Character::wizardSpawns)
        .field("animators", &Character::animators)
        .field("targetPosition", &Character::targetPosition)
        .field("source", &Character::source)
        .field("randomTarget", &Character::randomTarget)
        .field("area", &Character::area)
        .field("dustEffect", &Character::dustEffect)
        .operation("findClosestCastle", &Character::findClosestCastle)
        .operation("findCurrentTarget", &Character::findCurrentTarget)
        .operation("checkForClickedPosition", &Character::checkForClickedPosition)
        .operation("spawnSkeletons", &Character::spawnSkeletons)
        .operation("spawnSkeleton", &Character::spawnSkeleton)
        .operation("die", &Character::die);
}

}  // namespace battle
