#include "battle/target_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace battle {

using platform::Vector3;

namespace {
constexpr float cellSize = 2;
constexpr int blockCells = 8;
// A grid never has more columns or rows than this, however far apart the candidates stand.
constexpr double maxCells = 512;
constexpr float gridReach = 1e4f;

bool isFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool withinReach(Vector3 v) {
    return std::fabs(v.x) < gridReach && std::fabs(v.y) < gridReach && std::fabs(v.z) < gridReach;
}
}  // namespace

void TargetIndex::Best::offer(float d, int i) {
    if (index == none ? d < std::numeric_limits<float>::infinity()
                      : d < distance || (d == distance && i < index)) {
        distance = d;
        index = i;
    }
}

int TargetIndex::column(float x) const {
    float f = (x - minX) / cell;
    if (!(f >= 0)) return 0;
    return f >= float(width) ? width - 1 : int(f);
}

int TargetIndex::row(float z) const {
    float f = (z - minZ) / cell;
    if (!(f >= 0)) return 0;
    return f >= float(depth) ? depth - 1 : int(f);
}

void TargetIndex::build(std::vector<Vector3> candidates) {
    positions = std::move(candidates);
    finite.clear();
    scanOnly = false;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (!isFinite(positions[i])) continue;
        finite.push_back(std::uint32_t(i));
        scanOnly = scanOnly || !withinReach(positions[i]);
    }
    start.clear();
    items.clear();
    blockCount.clear();
    width = depth = blocksWide = blocksDeep = 0;
    if (finite.empty() || scanOnly) return;

    float maxX = -gridReach, maxZ = -gridReach;
    minX = minZ = gridReach;
    for (std::uint32_t i : finite) {
        minX = std::min(minX, positions[i].x);
        maxX = std::max(maxX, positions[i].x);
        minZ = std::min(minZ, positions[i].z);
        maxZ = std::max(maxZ, positions[i].z);
    }
    cell = float(std::max(double(cellSize), std::max(maxX - minX, maxZ - minZ) / maxCells));
    width = int((maxX - minX) / cell) + 1;
    depth = int((maxZ - minZ) / cell) + 1;
    blocksWide = (width + blockCells - 1) / blockCells;
    blocksDeep = (depth + blockCells - 1) / blockCells;

    const std::size_t cells = std::size_t(width) * std::size_t(depth);
    start.assign(cells + 1, 0);
    blockCount.assign(std::size_t(blocksWide) * std::size_t(blocksDeep), 0);
    auto cellOf = [&](std::uint32_t i) {
        return std::size_t(row(positions[i].z)) * std::size_t(width) + std::size_t(column(positions[i].x));
    };
    for (std::uint32_t i : finite) {
        ++start[cellOf(i) + 1];
        int c = column(positions[i].x), r = row(positions[i].z);
        ++blockCount[std::size_t(r / blockCells) * std::size_t(blocksWide) + std::size_t(c / blockCells)];
    }
    for (std::size_t c = 0; c < cells; ++c) start[c + 1] += start[c];
    items.resize(finite.size());
    std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
    for (std::uint32_t i : finite) items[next[cellOf(i)]++] = i;
}

int TargetIndex::choose(Vector3 from, int near) const {
    if (finite.empty()) return none;
    if (scanOnly || !isFinite(from) || !withinReach(from)) return scan(positions, from);
    if (int i = firstWithin(from); i != none) return i;
    return nearest(from, near);
}

float TargetIndex::sqrGap(Vector3 from, int c0, int r0, int c1, int r1) const {
    // The margin covers a candidate that rounding put into the neighbouring cell.
    const float margin = 0.01f * cell;
    float left = minX + float(c0) * cell - margin, right = minX + float(c1 + 1) * cell + margin;
    float near = minZ + float(r0) * cell - margin, far = minZ + float(r1 + 1) * cell + margin;
    float dx = std::max({0.0f, left - from.x, from.x - right});
    float dz = std::max({0.0f, near - from.z, from.z - far});
    return dx * dx + dz * dz;
}

int TargetIndex::firstWithin(Vector3 from) const {
    // Wider than 2 by a margin that covers the rounding of the squared distance.
    const float reach = 2.25f;
    const int c0 = column(from.x - reach), c1 = column(from.x + reach);
    const int r0 = row(from.z - reach), r1 = row(from.z + reach);
    int first = none;
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            std::size_t k = std::size_t(r) * std::size_t(width) + std::size_t(c);
            for (std::uint32_t at = start[k]; at < start[k + 1]; ++at) {
                int i = int(items[at]);
                if (first != none && i >= first) break;  // ascending within a cell
                if (sqrDistance(positions[std::size_t(i)], from) <= holdDistanceSqr) first = i;
            }
        }
    }
    return first;
}

int TargetIndex::nearest(Vector3 from, int near) const {
    Best best;
    // Offered once more when its cell is visited, which changes nothing.
    if (near >= 0 && std::size_t(near) < positions.size())
        best.offer(sqrDistance(positions[std::size_t(near)], from), near);
    auto worthVisiting = [&](int c0, int r0, int c1, int r1) {
        return best.index == none || !(sqrGap(from, c0, r0, c1, r1) > best.distance);
    };
    const float margin = 0.01f * cell;
    auto visitBlock = [&](int bx, int bz) {
        if (bx < 0 || bx >= blocksWide || bz < 0 || bz >= blocksDeep) return;
        if (blockCount[std::size_t(bz) * std::size_t(blocksWide) + std::size_t(bx)] == 0) return;
        const int c0 = bx * blockCells, c1 = std::min(width, c0 + blockCells) - 1;
        const int r0 = bz * blockCells, r1 = std::min(depth, r0 + blockCells) - 1;
        if (!worthVisiting(c0, r0, c1, r1)) return;
        for (int r = r0; r <= r1; ++r) {
            // Once something is found, only the stretch of the row within its distance can hold a
            // closer candidate; the margin covers rounding, as for whole boxes.
            int first = c0, last = c1;
            if (best.index != none) {
                float near = minZ + float(r) * cell - margin, far = minZ + float(r + 1) * cell + margin;
                float dz = std::max({0.0f, near - from.z, from.z - far});
                float spare = best.distance - dz * dz;
                if (spare < 0) continue;
                float half = std::sqrt(spare) + 2 * margin;
                first = std::max(c0, column(from.x - half));
                last = std::min(c1, column(from.x + half));
            }
            for (int c = first; c <= last; ++c) {
                std::size_t k = std::size_t(r) * std::size_t(width) + std::size_t(c);
                for (std::uint32_t at = start[k]; at < start[k + 1]; ++at) {
                    int i = int(items[at]);
                    best.offer(sqrDistance(positions[std::size_t(i)], from), i);
                }
            }
        }
    };
    const int bx = column(from.x) / blockCells, bz = row(from.z) / blockCells;
    const int lastRing = std::max({bx, blocksWide - 1 - bx, bz, blocksDeep - 1 - bz});
    const float blockSize = float(blockCells) * cell;
    for (int ring = 0; ring <= lastRing; ++ring) {
        // Every block of this ring lies at least (ring - 1) blocks away, even seen from outside the grid.
        float bound = float(ring - 1) * blockSize - 0.01f * cell;
        if (best.index != none && bound > 0 && bound * bound > best.distance) break;
        if (ring == 0) {
            visitBlock(bx, bz);
            continue;
        }
        for (int x = bx - ring; x <= bx + ring; ++x) {
            visitBlock(x, bz - ring);
            visitBlock(x, bz + ring);
        }
        for (int z = bz - ring + 1; z <= bz + ring - 1; ++z) {
            visitBlock(bx - ring, z);
            visitBlock(bx + ring, z);
        }
    }
    return best.index;
}

}  // namespace battle
