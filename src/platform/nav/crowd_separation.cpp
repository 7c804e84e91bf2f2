#include "platform/nav/crowd_separation.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

namespace {
// The grid never has more cells a side than this; a wider spread gets wider cells.
constexpr float maxCellsPerSide = 1024;
// How far, in largest radii, a disc may move from where the pairs were found before they are found
// again.
constexpr float marginOfLargest = 0.5f;
// Passes between two searches for pairs at the least: in a jammed crowd some disc reaches its
// margin in every pass, and a search costs several passes.
constexpr int passesPerSearch = 3;
// Passes before progress is judged: the first ones visit pairs that a later one leaves alone.
constexpr int minPasses = 2;
}  // namespace

bool CrowdSeparation::findPairs(const std::vector<Disc>& discs, float largest, float margin) {
    float minX = INFINITY, minZ = INFINITY, maxX = -INFINITY, maxZ = -INFINITY;
    for (const Disc& d : discs) {
        if (!std::isfinite(d.x) || !std::isfinite(d.z)) continue;
        minX = std::min(minX, d.x);
        maxX = std::max(maxX, d.x);
        minZ = std::min(minZ, d.z);
        maxZ = std::max(maxZ, d.z);
    }
    if (!(minX <= maxX)) return false;
    const float cell =
        std::max({2 * (largest + margin), (maxX - minX) / maxCellsPerSide, (maxZ - minZ) / maxCellsPerSide});
    const int width = int((maxX - minX) / cell) + 1, depth = int((maxZ - minZ) / cell) + 1;
    auto columnOf = [&](float x) { return std::clamp(int((x - minX) / cell), 0, width - 1); };
    auto rowOf = [&](float z) { return std::clamp(int((z - minZ) / cell), 0, depth - 1); };

    // Discs by cell, in index order within a cell.
    start.assign(std::size_t(width) * std::size_t(depth) + 1, 0);
    home.assign(discs.size(), -1);
    anchor.resize(discs.size());
    for (std::size_t i = 0; i < discs.size(); ++i) {
        anchor[i] = {discs[i].x, discs[i].z};
        if (!std::isfinite(discs[i].x) || !std::isfinite(discs[i].z)) continue;
        home[i] = rowOf(discs[i].z) * width + columnOf(discs[i].x);
        ++start[std::size_t(home[i]) + 1];
    }
    for (std::size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
    members.resize(start.back());
    next.assign(start.begin(), start.end() - 1);
    for (std::size_t i = 0; i < discs.size(); ++i)
        if (home[i] >= 0) members[next[std::size_t(home[i])]++] = std::uint32_t(i);

    // Each cell with itself and the four after it (one to the right, three in the next row), so
    // every pair is met once; the lower index first.
    constexpr int after[4][2] = {{1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    pairs.clear();
    auto pairUp = [&](std::uint32_t i, std::uint32_t j) {
        const Disc& a = discs[i];
        const Disc& b = discs[j];
        const float dx = a.x - b.x, dz = a.z - b.z;
        const float reach = a.radius + b.radius + 2 * margin;
        if (dx * dx + dz * dz < reach * reach) pairs.push_back({std::min(i, j), std::max(i, j)});
    };
    for (int z = 0; z < depth; ++z)
        for (int x = 0; x < width; ++x) {
            const std::size_t c = std::size_t(z) * std::size_t(width) + std::size_t(x);
            for (std::uint32_t k = start[c]; k < start[c + 1]; ++k) {
                const std::uint32_t i = members[k];
                for (std::uint32_t l = k + 1; l < start[c + 1]; ++l) pairUp(i, members[l]);
                for (const auto& o : after) {
                    const int nx = x + o[0], nz = z + o[1];
                    if (nx < 0 || nx >= width || nz >= depth) continue;
                    const std::size_t n = std::size_t(nz) * std::size_t(width) + std::size_t(nx);
                    for (std::uint32_t l = start[n]; l < start[n + 1]; ++l) pairUp(i, members[l]);
                }
            }
        }
    return true;
}

float CrowdSeparation::largestOf(const std::vector<Disc>& discs) {
    float largest = 0;
    for (const Disc& d : discs)
        if (std::isfinite(d.x) && std::isfinite(d.z)) largest = std::max(largest, d.radius);
    return largest;
}

const std::vector<CrowdSeparation::Pair>& CrowdSeparation::neighbours(const std::vector<Disc>& discs) {
    const float largest = largestOf(discs);
    handedOut = discs.size() >= 2 && largest > 0 && findPairs(discs, largest, marginOfLargest * largest);
    if (!handedOut) pairs.clear();
    return pairs;
}

void CrowdSeparation::separate(std::vector<Disc>& discs, int iterations, float leastProgress) {
    const bool reuse = std::exchange(handedOut, false) && anchor.size() == discs.size();
    if (discs.size() < 2) return;
    const float largest = largestOf(discs);
    if (!(largest > 0)) return;
    const float margin = marginOfLargest * largest;
    movedIn.assign(discs.size(), -1);
    // While every disc keeps within the margin of where the pairs were found, a pair left out stands
    // at least its radii apart. One that drifts further may miss a new neighbour until the pairs
    // are found again, a few passes on; the passes stop early only on pairs found since.
    // Pairs handed out for steering serve while the discs keep within the margin, which the radii
    // do not change: the caller keeps them.
    auto drifted = [&](std::uint32_t i) {
        const float dx = discs[i].x - anchor[i].x, dz = discs[i].z - anchor[i].z;
        return dx * dx + dz * dz > margin * margin;
    };
    bool stale = !reuse;
    for (std::uint32_t i = 0; !stale && i < discs.size(); ++i) stale = drifted(i);
    int found = 0;
    float lastDepth = INFINITY;
    for (int pass = 0; pass < iterations; ++pass) {
        if (stale && (pass == 0 || pass - found >= passesPerSearch)) {
            if (!findPairs(discs, largest, margin)) return;
            found = pass;
            stale = false;
        }
        bool overlapping = false;
        float depth = 0;
        for (const Pair& p : pairs) {
            // A pair whose discs stood still since its last visit was left apart then.
            if (pass > 0 && movedIn[p.a] < pass - 1 && movedIn[p.b] < pass - 1) continue;
            Disc& a = discs[p.a];
            Disc& b = discs[p.b];
            float dx = a.x - b.x, dz = a.z - b.z;
            const float want = a.radius + b.radius;
            const float d2 = dx * dx + dz * dz;
            if (!(d2 < want * want)) continue;
            float d = std::sqrt(d2);
            const float gap = want - d;
            // A sliver of overlap is left to the next frame rather than worth a pass.
            overlapping = overlapping || gap > 0.02f * want;
            depth += gap;
            if (d < 1e-4f) {
                // The golden angle spreads a stack of many evenly.
                const float angle = 2.3999632f * float(p.a + 1) + 0.7f * float(p.b);
                dx = std::cos(angle);
                dz = std::sin(angle);
                d = 1;
            }
            // At once rather than summed over the pass: pressure crosses a deep group in a few
            // passes instead of one disc per pass.
            const float half = 0.5f * gap / d;
            a.x += dx * half;
            a.z += dz * half;
            b.x -= dx * half;
            b.z -= dz * half;
            movedIn[p.a] = movedIn[p.b] = pass;
            stale = stale || drifted(p.a) || drifted(p.b);
        }
        if (!overlapping && !stale) return;
        if (leastProgress > 0 && pass >= minPasses && depth > (1 - leastProgress) * lastDepth) return;
        lastDepth = depth;
    }
}

}  // namespace platform
