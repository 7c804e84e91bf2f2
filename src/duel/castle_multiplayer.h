#pragma once

#include <string>
#include <vector>

#include "battle/troop.h"
#include "duel/castle_part.h"
#include "platform/app/app.h"
#include "platform/core/color.h"
#include "platform/input/key_code.h"
#include "platform/net/stream_observer.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"
#include "platform/scene/template_ref.h"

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

// One player's castle in the duel, on both devices: its segments and their strength, the strength
// display, kills, and the end of the battle. The controller of the master client's castle holds the
// totals and kill counts on both devices; the master client collects them and streams the totals.
class CastleMultiplayer : public platform::Behaviour, public platform::net::StreamObserver {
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
    void EstimateCastleStrength(float strengthMasterCastle, float strengthClientCastle);

    void writeStream(platform::net::StreamWriter& stream) override;
    void readStream(platform::net::StreamReader& stream) override;

    // Whether this device owns the castle.
    bool owned() const;

    static void describe(platform::TypeBuilder<CastleMultiplayer>& t);

private:
    platform::net::NetworkView* view() const;
    void estimateStep(float frameTime);
    bool initialized = false;
    // Seconds between the last two castle stream updates; bounds the estimate between updates.
    float lastUpdateInterval = 0;
};

}  // namespace duel
