#pragma once

#include <string>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/quaternion.h"
#include "platform/core/vector3.h"
#include "platform/net/stream_observer.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"
#include "platform/scene/template_ref.h"
#include "platform/time/routine.h"

namespace platform {
class Animator;
class Image;
class NavMeshAgent;
class ParticleSystem;
template <class T>
class TypeBuilder;
}  // namespace platform

namespace duel {

class CastleMultiplayer;

// A soldier of the duel, of either player. The master client simulates every unit and streams its
// health, placement and attack state; the client runs its own copy for the first second and then
// glides it toward the streamed placement. Each frame every unit looks at every object of its enemy
// tag, so a frame costs units × enemies distance checks.
class Unit : public platform::Behaviour, public platform::net::StreamObserver {
public:
    float health = 0;
    // Per second, in reach.
    float damage = 0;
    float minAttackDistance = 0;
    float castleStoppingDistance = 0;
    platform::TemplateRef dieEffect;
    platform::Ref<platform::Image> healthBar;
    platform::Color masterClientColor, clientColor;
    std::string clientCastle, masterClientCastle, clientUnit, masterClientUnit;
    std::string unitType;
    platform::Ref<platform::GameObject> selectedObject;
    bool wizard = false;
    platform::Ref<platform::ParticleSystem> spawnEffect;
    int skeletonCount = 0;
    float skeletonDelay = 0;
    bool selected = false;
    // This device's player's unit.
    bool local = false;
    // In the unit's own frame.
    platform::Vector3 arrowForce;
    bool clientStarted = false;
    // The zero vector: no move order.
    platform::Vector3 clickedPosition;

    void awake() override;
    void start() override;
    void update() override;

    void SetLocalState(bool local);
    void SetUnitColor();
    void SetTags();
    void UnitUpdate();
    void Navigate();
    platform::Ref<platform::GameObject> GetTarget(const std::string& tag) const;
    void AttackCastle();
    void LookAt(platform::GameObject& target);
    void CheckState(bool attack);
    void SetAnim(bool attacking);
    void UpdateArrowForce(platform::Vector3 targetPosition);
    void MoveToClick(platform::Vector3 position);
    void Die();
    platform::Routine StartClient();
    platform::Routine SpawnSkeletons();
    void StartSkeletonSpawner();
    platform::Routine SpawnSkeletonsLocal();
    void WizardSpawnState(bool state);
    void SpawnSkeleton();
    void EstimateSpeed();

    void writeStream(platform::net::StreamWriter& stream) override;
    void readStream(platform::net::StreamReader& stream) override;

    // The side this unit fights for, the same on both devices.
    bool belongsToMaster() const { return master == local; }
    bool isArcher() const { return archer; }
    float estimatedSpeed() const { return clientSpeed; }
    platform::Vector3 streamedPosition() const { return position; }
    const std::string& targetTag() const { return attackTag; }
    bool spawning() const { return wizardSpawns; }
    const platform::Ref<platform::GameObject>& castleTarget() const { return enemyCastle; }
    float lastStreamTime() const { return lastSerializeTime; }

    static void describe(platform::TypeBuilder<Unit>& t);

private:
    // The client's step between stream updates.
    void display();
    bool attacking() const;
    void setStopped(bool stopped);
    // The castle controller of this unit's own side, found by its segments, else by ownership.
    CastleMultiplayer* ownCastle() const;

    std::string attackTag, castleAttackTag;
    float startHealth = 0;
    float defaultStoppingDistance = 0;
    float lastSerializeTime = 0;
    platform::Vector3 lastPosition;
    float clientSpeed = 0;
    platform::Ref<platform::GameObject> enemyCastle;
    platform::Ref<platform::NavMeshAgent> agent;
    std::vector<platform::Ref<platform::Animator>> anims;
    bool master = false;
    bool archer = false;
    bool wizardSpawns = false;
    platform::Vector3 position;
    platform::Quaternion rotation;
    // A rotation has been received; before that the display keeps the unit's own.
    bool rotationKnown = false;
    // Handed to its castle controller for removal; it dies once.
    bool removed = false;
};

}  // namespace duel
