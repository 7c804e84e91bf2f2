#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace platform::net {

// What a link does to the datagrams that cross it, in one direction.
struct LinkFaults {
    double loss = 0;       // chance, 0 to 1, that a datagram is lost
    double delayMs = 0;    // one-way delay
    double jitterMs = 0;   // each datagram's delay is delayMs plus or minus up to this, never below 0
    double reorder = 0;    // chance that a datagram is held back behind the ones sent after it
    double duplicate = 0;  // chance that a datagram arrives twice
    bool silent = false;   // nothing gets through

    bool any() const {
        return loss > 0 || delayMs > 0 || jitterMs > 0 || reorder > 0 || duplicate > 0 || silent;
    }
};

// Decides, from a seed, what becomes of each datagram sent over a link with LinkFaults: the same seed
// and the same sends give the same fates.
class FaultModel {
public:
    explicit FaultModel(LinkFaults faults = {}, std::uint64_t seed = 1) : currentFaults(faults), random(seed) {}

    void setFaults(const LinkFaults& faults) { currentFaults = faults; }
    const LinkFaults& faults() const { return currentFaults; }

    // Seconds after sending at which copies of one datagram arrive; empty when it is lost.
    // `lossy` false (a reliable channel): only delayed; keeping it behind the datagram before it is
    // the caller's part, as only the caller knows when each was sent.
    std::vector<double> fate(bool lossy);

private:
    double chance() { return std::uniform_real_distribution<double>(0, 1)(random); }
    double delaySeconds();

    LinkFaults currentFaults;
    std::mt19937_64 random;
};

}  // namespace platform::net
