#include <gtest/gtest.h>

#include <cmath>
#include <vector>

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
