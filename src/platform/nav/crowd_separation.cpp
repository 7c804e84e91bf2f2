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
    gather(discs);

    // Each cell with itself and the four after it (one to the right, three in the next row), so
    // every pair is met once; the lower index first. Every candidate is written and only a near one
    // kept, which spares a guess at each that the processor gets wrong a third of the time.
    constexpr int after[4][2] = {{1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    pairCount = 0;
    auto pairUp = [&](std::uint32_t k, std::uint32_t l) {
        const Body& a = bodies[k];
        const Body& b = bodies[l];
        const float dx = a.x - b.x, dz = a.z - b.z;
        const float reach = a.radius + b.radius + 2 * margin;
        const bool lower = a.index < b.index;
        pairs[pairCount] = {lower ? a.index : b.index, lower ? b.index : a.index};
        local[pairCount] = {lower ? k : l, lower ? l : k};
        pairCount += dx * dx + dz * dz < reach * reach;
    };
    for (int z = 0; z < depth; ++z)
        for (int x = 0; x < width; ++x) {
            const std::size_t c = std::size_t(z) * std::size_t(width) + std::size_t(x);
            const std::uint32_t first = start[c], end = start[c + 1];
            if (first == end) continue;
            std::uint32_t cells[4][2];
            int around = 0;
            std::size_t aroundCount = 0;
            for (const auto& o : after) {
                const int nx = x + o[0], nz = z + o[1];
                if (nx < 0 || nx >= width || nz >= depth) continue;
                const std::size_t n = std::size_t(nz) * std::size_t(width) + std::size_t(nx);
                if (start[n] == start[n + 1]) continue;
                cells[around][0] = start[n];
                cells[around][1] = start[n + 1];
                aroundCount += start[n + 1] - start[n];
                ++around;
            }
            for (std::uint32_t k = first; k < end; ++k) {
                if (const std::size_t most = pairCount + (end - k - 1) + aroundCount; most > pairs.size()) {
                    pairs.resize(std::max(2 * pairs.size(), most));
                    local.resize(pairs.size());
                }
                for (std::uint32_t l = k + 1; l < end; ++l) pairUp(k, l);
                for (int n = 0; n < around; ++n)
                    for (std::uint32_t l = cells[n][0]; l < cells[n][1]; ++l) pairUp(k, l);
            }
        }
    return true;
}

void CrowdSeparation::gather(const std::vector<Disc>& discs) {
    bodies.resize(members.size());
    for (std::size_t k = 0; k < members.size(); ++k) {
        const std::uint32_t i = members[k];
        const Disc& d = discs[i];
        // Between passes the discs keep the passes they last moved in; a search for steering has none.
        const int moved = i < movedIn.size() ? movedIn[i] : -1;
        bodies[k] = {d.x, d.z, d.radius, moved, anchor[i].x, anchor[i].z, i};
    }
}

void CrowdSeparation::scatter(std::vector<Disc>& discs) const {
    for (const Body& b : bodies) {
        discs[b.index].x = b.x;
        discs[b.index].z = b.z;
    }
}

float CrowdSeparation::largestOf(const std::vector<Disc>& discs) {
    float largest = 0;
    for (const Disc& d : discs)
        if (std::isfinite(d.x) && std::isfinite(d.z)) largest = std::max(largest, d.radius);
    return largest;
}

std::span<const CrowdSeparation::Pair> CrowdSeparation::neighbours(const std::vector<Disc>& discs) {
    const float largest = largestOf(discs);
    handedOut = discs.size() >= 2 && largest > 0 && findPairs(discs, largest, marginOfLargest * largest);
    if (!handedOut) pairCount = 0;
    return {pairs.data(), pairCount};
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
    auto drifted = [&](const Body& b) {
        const float dx = b.x - b.ax, dz = b.z - b.az;
        return dx * dx + dz * dz > margin * margin;
    };
    bool stale = !reuse;
    for (std::uint32_t i = 0; !stale && i < discs.size(); ++i) {
        const float dx = discs[i].x - anchor[i].x, dz = discs[i].z - anchor[i].z;
        stale = dx * dx + dz * dz > margin * margin;
    }
    if (!stale) gather(discs);
    int found = 0;
    float lastDepth = INFINITY;
    for (int pass = 0; pass < iterations; ++pass) {
        if (stale && (pass == 0 || pass - found >= passesPerSearch)) {
            if (pass > 0) {
                scatter(discs);
                for (const Body& b : bodies) movedIn[b.index] = b.movedIn;
            }
            if (!findPairs(discs, largest, margin)) return;
            found = pass;
            stale = false;
        }
        bool overlapping = false;
        float depth = 0;
        for (std::size_t e = 0; e < pairCount; ++e) {
            const Pair p = local[e];
            Body& a = bodies[p.a];
            Body& b = bodies[p.b];
            // A pair whose discs stood still since its last visit was left apart then.
            if (pass > 0 && a.movedIn < pass - 1 && b.movedIn < pass - 1) continue;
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
                const float angle = 2.3999632f * float(a.index + 1) + 0.7f * float(b.index);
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
            a.movedIn = b.movedIn = pass;
            stale = stale || drifted(a) || drifted(b);
        }
        if (!overlapping && !stale) break;
        if (leastProgress > 0 && pass >= minPasses && depth > (1 - leastProgress) * lastDepth) break;
        lastDepth = depth;
    }
    scatter(discs);
}

}  // namespace platform
