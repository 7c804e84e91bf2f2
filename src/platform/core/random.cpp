#include "platform/core/random.h"

namespace platform {

namespace {
std::uint32_t rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
}  // namespace

void Random::reseed(std::uint64_t seed) {
    std::uint64_t a = splitmix(seed), b = splitmix(seed);
    s[0] = std::uint32_t(a);
    s[1] = std::uint32_t(a >> 32);
    s[2] = std::uint32_t(b);
    s[3] = std::uint32_t(b >> 32);
}

std::uint32_t Random::next() {
    std::uint32_t result = rotl(s[1] * 5, 7) * 9;
    std::uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 11);
    return result;
}

float Random::value() {
    // 24 bits so that every result is exactly representable, and the top value is exactly 1.
    constexpr std::uint32_t top = (1u << 24) - 1;
    return float(next() >> 8) / float(top);
}

float Random::range(float a, float b) {
    float t = value();
    float v = a + (b - a) * t;
    // Rounding in the product must not step outside the interval.
    if (a <= b) return v < a ? a : (v > b ? b : v);
    return v > a ? a : (v < b ? b : v);
}

int Random::range(int min, int max) {
    if (max <= min) return min;
    std::uint32_t span = std::uint32_t(std::int64_t(max) - min);
    // Rejection keeps the draw unbiased.
    std::uint32_t limit = UINT32_MAX - UINT32_MAX % span;
    std::uint32_t r;
    do r = next();
    while (r >= limit);
    return int(std::int64_t(min) + r % span);
}

}  // namespace platform
