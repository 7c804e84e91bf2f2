#pragma once

#include <cstdint>

namespace platform {

// Seeded generator (xoshiro128**); the same seed gives the same sequence on every machine.
class Random {
public:
    explicit Random(std::uint64_t seed = 0) { reseed(seed); }
    void reseed(std::uint64_t seed);

    // Uniform in [a, b], both ends included.
    float range(float a, float b);
    // Uniform in [min, max), max excluded; min when the range is empty.
    int range(int min, int max);
    // Uniform in [0, 1], both ends included.
    float value();
    std::uint32_t next();

private:
    std::uint32_t s[4];
};

}  // namespace platform
