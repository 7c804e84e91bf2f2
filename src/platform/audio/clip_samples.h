#pragma once

#include <string>
#include <vector>

namespace platform {

// A synthesised sound: mono samples in -1..1 at `sampleRate` frames per second.
struct ClipSamples {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;

    // Seconds.
    double length() const { return sampleRate > 0 ? double(samples.size()) / sampleRate : 0; }
};

}  // namespace platform
