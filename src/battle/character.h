#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "battle/candidate_lists.h"
#include "battle/lost_target_search.h"
#include "platform/anim/animator_parameter.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/vector3.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/cached_component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"
#include "platform/scene/template_ref.h"
#include "platform/time/routine.h"

namespace platform {
class Animator;
class App;
class AudioSource;
class NavMeshAgent;
class ParticleSystem;
template <class T>
class TypeBuilder;
}  // namespace platform

namespace battle {

class Castle;
class WalkArea;

// Every unit of the single-player battle, of either side: its tags alone say whom it fights. Each
// frame it fights an enemy in range, or marches on the closest enemy castle part, or wanders.
// Target and castle searches look at the objects of the tag: they run only when the target or part is
// gone, at every death (every unit searches, through a grid of the candidates) and at every deployment.
class Character final : public platform::Behaviour {
public:
    // How a search finds its choice; both give the same choice, bit for bit.
    enum class TargetSearch {
        // A grid of the candidates built once per search of every unit, and one kept for units that
        // lost their target while the candidates stay as they were.
        Index,
        // Every candidate looked at in list order.
        Reference,
    };
    struct Shared {
        TargetSearch targetSearch = TargetSearch::Index;
        // Kept from one death's search to the next: deaths in one frame mostly find nothing moved.
        CandidateLists candidates;
        // Units that lost their target search through it, one index per tag serving a frame.
        LostTargetSearch lostTargets;
    };
    static Shared& shared(platform::App& app);

    // First, side by side: the search of every unit at each death reads these of every unit and
    // nothing else of it.
    std::string attackTag;
    platform::Ref<platform::GameObject> currentTarget;

private:
    // What this unit's part in a search of every unit left it with, against candidates of that
    // version: while its place, its target and the target's place are still these, another such
    // search would leave it the same.
    struct Settled {
        std::uint64_t version = 0;
        platform::Vector3 from;
        const platform::GameObject* target = nullptr;
        platform::Vector3 targetAt;
    };
    Settled settled;

public:
    float lives = 0;
    // Per second, while the victim is in reach.
    float damage = 0;
    float minAttackDistance = 0;
    float castleStoppingDistance = 0;
    int addGold = 0;
    std::string attackCastleTag;
    platform::TemplateRef dieParticles;
    platform::TemplateRef ragdoll;
    platform::AudioClip attackAudio;
    platform::AudioClip runAudio;
    bool selected = false;
    platform::Vector3 castleAttackPosition;
    bool wizard = false;
    platform::Ref<platform::ParticleSystem> spawnEffect;
    platform::TemplateRef skeleton;
    int skeletonAmount = 0;
    float newSkeletonsWaitTime = 0;
    platform::Ref<platform::NavMeshAgent> agent;
    // Left empty: a copy of every candidate in every unit cost more than all the rest of a battle.
    std::vector<platform::Ref<platform::GameObject>> enemies;
    platform::Ref<platform::GameObject> health;
    platform::Ref<platform::GameObject> healthbar;
    platform::Ref<platform::GameObject> selectedObject;

    void start() override;
    void update() override;

    void findClosestCastle();
    void findCurrentTarget();
    // A point on the ground inside the box, or the zero vector when the ray down finds none.
    platform::Vector3 getRandomPosition(const WalkArea& walkArea);
    void checkForClickedPosition();
    platform::Routine spawnSkeletons();
    void spawnSkeleton();
    platform::Routine die();
    // Every unit but `except` runs `findCurrentTarget()`, over candidates gathered once per tag.
    static void retargetAll(platform::App& app, const Character* except);

    bool isGoingToClickedPos() const { return goingToClickedPos; }
    bool isWizardSpawning() const { return wizardSpawns; }
    platform::Vector3 wanderTarget() const { return randomTarget; }

    static void describe(platform::TypeBuilder<Character>& t);

private:
    // A current target within 2 is never given up, so such a unit's search changes nothing.
    bool holdsTarget() const;
    bool settledAgainst(std::uint64_t version) const;
    void settle(std::uint64_t version);
    void engage();
    void wander();
    // The first controller's "Attacking"; false without controllers.
    bool attacking() const;
    void setAttacking(bool value);
    void playClip(const platform::AudioClip& clip);
    float stoppingDistance() const;
    void setStoppingDistance(float distance);
    void setStopped(bool stopped);
    void setDestination(platform::Vector3 destination);

    bool goingToClickedPos = false;
    float startLives = 0;
    float defaultStoppingDistance = 0;
    platform::Ref<platform::GameObject> castle;
    bool wizardSpawns = false;
    std::vector<platform::Ref<platform::Animator>> animators;
    platform::Vector3 targetPosition;
    platform::Ref<platform::AudioSource> source;
    // Which of this unit's clips its source holds, once it was given or found holding one: nothing
    // else sets a unit's clip, and asking the source every frame reads its memory for nothing.
    const platform::AudioClip* sourceClip = nullptr;
    platform::Vector3 randomTarget;
    platform::Ref<WalkArea> area;
    platform::Ref<platform::ParticleSystem> dustEffect;
    platform::CachedComponent<Character> victim;
    platform::CachedComponent<Castle> castlePart;
    platform::AnimatorParameter attackingParameter{"Attacking"};
    platform::AnimatorParameter spawningParameter{"Spawning"};
};

}  // namespace battle
