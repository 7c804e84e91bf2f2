#pragma once

namespace duel {

// The master client's own account of what the client may spend: its gold, earned by the same
// income rules as on the client since the battle started there, and the time of its last bomb.
// The client starts a little later than the master client (its "StartGame" is on the way), so the
// account runs ahead of the client's; one income step more is allowed for the rest of the latency.
class ClientLedger {
public:
    struct Rules {
        float maxGold = 0;
        // Seconds between income steps; the first comes one second after the start.
        float goldDelay = 0;
        float goldAmount = 0;
        // Seconds a bomb takes to load.
        float bombLoadSeconds = 0;
        // How much sooner than its loading time a bomb may arrive.
        float bombTolerance = 0;
    };

    // At the start of the battle, `now` on the game clock.
    void start(Rules rules, float now);
    bool started() const { return running; }
    // Spends `price` when the client could have had it by `now`; false, and nothing spent, otherwise.
    bool spend(float now, int price);
    // Takes a bomb at `now` when one could have loaded since the last; false otherwise.
    bool bomb(float now);
    // As the account stands at `now`.
    float gold(float now);

private:
    void earn(float now);

    Rules rules;
    bool running = false;
    float balance = 0;
    // Game time of the next income step.
    float nextIncome = 0;
    float lastBomb = 0;
};

}  // namespace duel
