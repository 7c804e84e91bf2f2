#pragma once

#include <string>
#include <vector>

namespace platform {

// Milliseconds of each frame of a window run, summarised at the end.
class FrameStats {
public:
    void add(double milliseconds) { samples.push_back(milliseconds); }
    std::size_t count() const { return samples.size(); }
    double mean() const;
    // The value below which `fraction` (0..1) of the frames lie.
    double percentile(double fraction) const;
    // "frames 600, per frame: mean 4.1 ms, 95% 5.0 ms, max 9.3 ms"; the first `skip` frames
    // (start-up) are left out when there are more.
    std::string summary(std::size_t skip = 0) const;

private:
    std::vector<double> samples;
};

}  // namespace platform
