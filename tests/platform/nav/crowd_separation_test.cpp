#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/random.h"
#include "platform/nav/crowd_separation.h"

using platform::CrowdSeparation;
using Discs = std::vector<CrowdSeparation::Disc>;

namespace {

int overlapping(const Discs& discs, float tolerance) {
    int count = 0;
    for (std::size_t i = 0; i < discs.size(); ++i)
        for (std::size_t j = i + 1; j < discs.size(); ++j)
            if (std::hypot(discs[i].x - discs[j].x, discs[i].z - discs[j].z) <
                tolerance * (discs[i].radius + discs[j].radius))
                ++count;
    return count;
}

Discs ranks(int columns, int rows, float spacing, float radius) {
    Discs discs;
    for (int z = 0; z < rows; ++z)
        for (int x = 0; x < columns; ++x) discs.push_back({float(x) * spacing, float(z) * spacing, radius});
    return discs;
}

}  // namespace

TEST(CrowdSeparation, PartsStacksAndLeavesSpacedDiscsAlone) {
    struct Case {
        const char* name;
        Discs discs;
        int passes;
    } cases[] = {
        {"two on one point", {{0, 0, 0.5f}, {0, 0, 0.5f}}, 1},
        {"a stack of twelve", Discs(12, {3, -2, 0.45f}), 40},
        {"a tight ring", {{0, 0, 0.5f}, {0.3f, 0, 0.4f}, {0, 0.3f, 0.5f}, {-0.2f, -0.2f, 0.4f}}, 20},
        // Most discs move well past where their neighbours were first looked for.
        {"ranks at a third of their width", ranks(8, 8, 0.3f, 0.45f), 60},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        CrowdSeparation s;
        s.separate(c.discs, c.passes);
        // Slivers of overlap are left for the next frame.
        EXPECT_EQ(overlapping(c.discs, 0.97f), 0);
        for (const auto& d : c.discs) EXPECT_TRUE(std::isfinite(d.x) && std::isfinite(d.z));
    }
    Discs apart = {{0, 0, 0.5f}, {1.5f, 0, 0.5f}, {0, 1.0f, 0.5f}};
    Discs before = apart;
    CrowdSeparation s;
    s.separate(apart, 4);
    for (std::size_t i = 0; i < apart.size(); ++i) {
        EXPECT_EQ(apart[i].x, before[i].x);
        EXPECT_EQ(apart[i].z, before[i].z);
    }
}

TEST(CrowdSeparation, StoppingOnSlowProgressLeavesTheRestToLaterFrames) {
    // A deep stack comes apart a little in each pass; judged by progress, a frame stops early and
    // the frames after finish the work.
    Discs stack(12, {3, -2, 0.45f});
    CrowdSeparation s;
    s.separate(stack, 12, 0.2f);
    const int afterOne = overlapping(stack, 0.97f);
    EXPECT_GT(afterOne, 0);
    for (int frame = 0; frame < 30; ++frame) s.separate(stack, 12, 0.2f);
    EXPECT_EQ(overlapping(stack, 0.97f), 0);
    for (const auto& d : stack) EXPECT_TRUE(std::isfinite(d.x) && std::isfinite(d.z));
}

TEST(CrowdSeparation, RepeatsExactly) {
    Discs a(30, {0, 0, 0.45f}), b = a;
    CrowdSeparation first, second;
    first.separate(a, 6);
    second.separate(b, 6);
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].z, b[i].z);
    }
}

TEST(CrowdSeparation, AJammedCrowdComesOutToTheSameBitsAsItAlwaysHas) {
    // Discs packed tighter than they fit, with their indices scattered over the crowd, three stacks
    // among them, walked and pushed apart frame after frame (with and without the pairs handed out
    // for steering first), one of them at no finite place. The bits, as the plain search in index
    // order gave them, pin the order the pairs are met in: a faster search or layout keeps them.
    platform::Random random(7);
    Discs discs;
    for (int i = 0; i < 700; ++i)
        discs.push_back({random.range(-10.0f, 10.0f), random.range(-10.0f, 10.0f), i % 3 ? 0.45f : 0.35f});
    discs[123].x = NAN;
    // Stacks push their discs far past where their neighbours were looked for within a frame.
    for (int i = 0; i < 60; ++i) discs[std::size_t(200 + i)] = {float(i / 20) * 6 - 6, 2, 0.45f};
    CrowdSeparation s;
    std::uint64_t hash = 14695981039346656037ull;
    for (int frame = 0; frame < 40; ++frame) {
        if (frame % 5 != 4) s.neighbours(discs);
        for (auto& d : discs) {
            d.x += random.range(-0.06f, 0.06f) - 0.01f * d.x;
            d.z += random.range(-0.06f, 0.06f) - 0.01f * d.z;
        }
        // Every third frame without the stop on slow progress, so the passes run on past a search.
        s.separate(discs, 12, frame % 3 ? 0.2f : 0);
        for (const auto& d : discs)
            for (float f : {d.x, d.z}) {
                hash ^= std::bit_cast<std::uint32_t>(f);
                hash *= 1099511628211ull;
            }
    }
    EXPECT_EQ(hash, 3824861827694158695ull);
}
