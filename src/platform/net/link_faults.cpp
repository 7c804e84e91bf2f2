#include "platform/net/link_faults.h"

#include <algorithm>

namespace platform::net {

double FaultModel::delaySeconds() {
    double ms = faults_.delayMs;
    if (faults_.jitterMs > 0)
        ms += std::uniform_real_distribution<double>(-faults_.jitterMs, faults_.jitterMs)(random);
    return std::max(0.0, ms) / 1000.0;
}

std::vector<double> FaultModel::fate(bool lossy) {
    if (faults_.silent) return {};
    if (!lossy) return {delaySeconds()};
    if (faults_.loss > 0 && chance() < faults_.loss) return {};
    double delay = delaySeconds();
    // Held long enough for the datagrams of the next few sends to pass it.
    if (faults_.reorder > 0 && chance() < faults_.reorder)
        delay += (faults_.delayMs + faults_.jitterMs + 40.0) / 1000.0;
    std::vector<double> copies{delay};
    if (faults_.duplicate > 0 && chance() < faults_.duplicate) copies.push_back(delaySeconds());
    return copies;
}

}  // namespace platform::net
