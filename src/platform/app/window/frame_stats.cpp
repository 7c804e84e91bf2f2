/*
 * Reduces the recorded frame times to a mean, percentiles and one printable line. Percentiles sort
 * a copy, because summary relies on the samples staying in frame order.
 */
#include "platform/app/window/frame_stats.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace platform {

double FrameStats::mean() const {
    if (samples.empty()) return 0;
    return std::accumulate(samples.begin(), samples.end(), 0.0) / double(samples.size());
}

double FrameStats::percentile(double fraction) const {
    if (samples.empty()) return 0;
    std::vector<double> sorted = samples;
    std::sort(sorted.begin(), sorted.end());
    fraction = std::clamp(fraction, 0.0, 1.0);
    // With 10 samples, 0.95 gives index 9; 1.0 would give 10, so the cap returns the largest.
    return sorted[std::min(sorted.size() - 1, std::size_t(fraction * double(sorted.size())))];
}

std::string FrameStats::summary(std::size_t skip) const {
    FrameStats steady;
    // With 8 samples and a skip of 10, all 8 are kept.
    std::size_t from = samples.size() > skip ? skip : 0;
    steady.samples.assign(samples.begin() + long(from), samples.end());
    char line[160];
    std::snprintf(line, sizeof line, "frames %zu, per frame: mean %.2f ms, 95%% %.2f ms, max %.2f ms",
                  steady.count(), steady.mean(), steady.percentile(0.95), steady.percentile(1.0));
    return line;
}

}  // namespace platform
