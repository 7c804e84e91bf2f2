#include "duel/client_ledger.h"

#include <algorithm>
#include <cmath>

namespace duel {

namespace {
constexpr float firstIncomeDelay = 1;
}

void ClientLedger::start(Rules r, float now) {
    rules = r;
    running = true;
    balance = 0;
    nextIncome = now + firstIncomeDelay;
    // The bomb loads from empty at the start, as after a drop.
    lastBomb = now;
}

void ClientLedger::earn(float now) {
    if (rules.goldDelay <= 0) return;
    while (nextIncome <= now) {
        if (balance >= rules.maxGold) {
            // At the cap the steps change nothing: pass over all of them at once.
            nextIncome += (std::floor((now - nextIncome) / rules.goldDelay) + 1) * rules.goldDelay;
            break;
        }
        balance = std::min(rules.maxGold, balance + rules.goldAmount);
        nextIncome += rules.goldDelay;
    }
}

float ClientLedger::gold(float now) {
    earn(now);
    return balance;
}

bool ClientLedger::spend(float now, int price) {
    if (!running) return false;
    earn(now);
    float allowance = rules.goldDelay > 0 ? rules.goldAmount : 0;
    if (balance + allowance < float(price)) return false;
    balance -= float(price);
    return true;
}

bool ClientLedger::bomb(float now) {
    if (!running || now - lastBomb < rules.bombLoadSeconds - rules.bombTolerance) return false;
    lastBomb = now;
    return true;
}

}  // namespace duel
