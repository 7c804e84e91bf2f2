#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "battle/troop.h"
#include "duel/castle_part.h"
#include "duel/client_ledger.h"
#include "platform/app/app.h"
#include "platform/core/color.h"
#include "platform/input/key_code.h"
#include "platform/net/room_callbacks.h"
#include "platform/net/stream_observer.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"
#include "platform/scene/template_ref.h"
#include "platform/time/routine.h"

namespace platform {
template <class T>
class TypeBuilder;
namespace net {
class NetworkView;
}
}  // namespace platform

namespace duel {

class BoxSelectUnits;
class GameUI;
class Unit;

// One player's castle in the duel, on both devices: its segments and their strength, the strength
// display, kills, and the end of the battle. The controller of the master client's castle holds the
// totals and kill counts on both devices; the master client collects them and streams the totals.
// The owner's controller also runs its player's gold, deployment and bomb. The master client creates
// every unit: its own at once, the client's on request, after checking the request against its own
// account of the client's gold, bomb and side of the field.
class CastleMultiplayer : public platform::Behaviour,
                          public platform::net::StreamObserver,
                          public platform::net::RoomCallbacks {
public:
    struct Shared {
        // This device's own castle; empty before the waiting room and after leaving the room.
        platform::Ref<platform::GameObject> LocalCastle;

        static void describe(platform::TypeBuilder<Shared>& t);
    };
    static Shared& shared(platform::App& app) { return app.shared<Shared>(); }

    std::vector<battle::Troop> troops;
    std::vector<CastlePart> castleParts;
    platform::TemplateRef skeleton;
    float maxGold = 0, goldDelay = 0, goldAmount = 0;
    platform::TemplateRef spawnEffect;
    bool ownHalfOnly = false, highlightSelectedButton = false;
    platform::Color buttonHighlight;
    float bombLoadingSpeed = 0, bombRange = 0;
    platform::TemplateRef bombExplosion;
    std::string clientCastle, masterClientCastle, clientUnit, masterClientUnit;
    platform::Color clientColor, masterClientColor, loseColor, victoryColor;
    platform::KeyCode toggleSelectionMode = platform::KeyCode::None;
    platform::KeyCode clearSelection = platform::KeyCode::None;
    platform::TemplateRef spawnCircle;
    // How much sooner than its loading time the master client takes the client's next bomb.
    float bombLatencyAllowance = 0.5f;

    bool master = false;
    platform::Ref<GameUI> gameUI;
    platform::Ref<BoxSelectUnits> boxSelection;
    float masterCastleStrengthStart = 0, clientCastleStrengthStart = 0;
    float masterCastleStrength = 0, clientCastleStrength = 0;
    float lastMasterCastleStrength = 0, lastClientCastleStrength = 0;
    float strengthbarSpeedMaster = 0, strengthbarSpeedClient = 0;
    float lastSerializeTime = 0;
    int selectedUnit = 0;
    float gold = 0;
    float battleDuration = 0;
    int masterKills = 0, clientKills = 0;
    float clickTime = 0;
    float bombProgress = 0;
    bool battleEnded = false;
    bool selectionMode = false;

    void awake() override;
    void update() override;

    void Initialize();
    void SetFlagColors();
    void CollectCastleStrengths(bool initialization);
    float TotalStrength() const;
    void UIUpdate();
    // `damage` is per second; applied for this frame's time.
    void AttackCastle(platform::GameObject& castlePart, float damage);
    void CheckCastle(int castlePartIndex);
    void DestroyCastlePart(int castlePartIndex);
    void DestroyUnit(platform::GameObject& unit, const std::string& type,
                     const platform::TemplateRef& dieEffect);
    void UnitKilled(std::string tag, std::string type);
    void KillNotification(std::string unitType);
    void ClientKillNotification(std::string type);
    void EndBattle(bool masterWon);
    void EndBattleClient(float battleDuration, bool masterWon, int masterKills, int clientKills);
    void EndBattleLocally(float duration, bool masterWon, int masterKills, int clientKills);
    void Disconnect();
    void AddGold();
    void UpdateUnitButtons();
    void CastleUpdate();
    void AddCharacterButtons();
    void SelectUnit(int unit);
    void TrySpawn();
    bool CanSpawn(float xPos);
    platform::Routine EnemySide(int side);
    platform::Routine GoldWarning();
    void SpawnUnit(platform::Vector3 position, bool masterClient, int selected);
    void ClientSpawn(platform::Vector3 position, int selected);
    // The zero vector when the pointer is on nothing that counts.
    platform::Vector3 MousePositionInWorld(bool groundOnly);
    bool CompareTag(std::string tag);
    void PlaceBomb();
    void UpdateBombRange();
    void SpawnBombMaster(platform::Vector3 position);
    void BombRPC(platform::Vector3 position);
    void SpawnBomb(platform::Vector3 spawnPosition, std::string targetTag);
    void ChangeSelectionMode();
    void CheckSelectionModeLabel();
    platform::Routine SelectionModeLabel();
    std::vector<Unit*> SelectedUnits();
    void MoveSelected(platform::Vector3 targetPosition, const std::vector<Unit*>& units);
    void MoveSelectedRPC(platform::Vector3 targetPosition, std::vector<std::int32_t> ids);
    void ClearSelection();
    void EstimateCastleStrength(float strengthMasterCastle, float strengthClientCastle);

    void writeStream(platform::net::StreamWriter& stream) override;
    void readStream(platform::net::StreamReader& stream) override;

    bool allowInstantiation(const platform::net::InstantiationRequest& request) override;

    // Whether this device owns the castle.
    bool owned() const;
    // The master client's account of the client's spending, on its copy of the client's castle.
    ClientLedger& clientLedger() { return ledger; }

    static void describe(platform::TypeBuilder<CastleMultiplayer>& t);

private:
    platform::net::NetworkView* view() const;
    void estimateStep(float frameTime);
    void loadBomb();
    void showGold();
    void moveOrder();
    bool mobileLayout() const;
    // On the master client's copy of the client's castle, while the battle runs; else a log line.
    bool takesRequest(const char* operation);
    // Whether x lies on the client's side of the field, judged by the master client's own castle.
    bool onClientSide(float x) const;
    ClientLedger ledger;
    bool initialized = false;
    // Seconds between the last two castle stream updates; bounds the estimate between updates.
    float lastUpdateInterval = 0;
};

}  // namespace duel
