/*
 * Draws the arrival delays of a datagram's copies from the seeded generator; a draw is skipped
 * when its rate is 0.
 */
#include "platform/net/link_faults.h"

#include <algorithm>

namespace platform::net {

double FaultModel::delaySeconds() {
    double ms = currentFaults.delayMs;
    if (currentFaults.jitterMs > 0)
        ms += std::uniform_real_distribution<double>(-currentFaults.jitterMs, currentFaults.jitterMs)(random);
    return std::max(0.0, ms) / 1000.0;
}

std::vector<double> FaultModel::fate(bool lossy) {
    if (currentFaults.silent) return {};
    if (!lossy) return {delaySeconds()};
    if (currentFaults.loss > 0 && chance() < currentFaults.loss) return {};
    // With a delay of 50 and a jitter of 10, holding back adds 50 + 10 + 40 = 100 ms.
    double delay = delaySeconds();
    // Held long enough for the datagrams of the next few sends to pass it.
    if (currentFaults.reorder > 0 && chance() < currentFaults.reorder)
        delay += (currentFaults.delayMs + currentFaults.jitterMs + 40.0) / 1000.0;
    std::vector<double> copies{delay};
    if (currentFaults.duplicate > 0 && chance() < currentFaults.duplicate) copies.push_back(delaySeconds());
    return copies;
}

}  // namespace platform::net
