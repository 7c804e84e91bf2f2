#include "battle/target_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace battle {

using platform::Vector3;

namespace {
// Cells are this wide at most, and narrower where the candidates stand packed: a search reads the
// candidates of the cells its reach crosses, so a cell holds about `cellOccupancy` of them however
// dense the crowd, down to cells `minCellSize` wide.
constexpr float cellSize = 2;
constexpr float minCellSize = 0.5f;
constexpr double cellOccupancy = 1;
constexpr int blockCells = 8;
// A grid never has more columns or rows than this, however far apart the candidates stand.
constexpr double maxCells = 512;
constexpr float gridReach = 1e4f;

bool isFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool withinReach(Vector3 v) {
    return std::fabs(v.x) < gridReach && std::fabs(v.y) < gridReach && std::fabs(v.z) < gridReach;
}
}  // namespace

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

void TargetIndex::build(const std::vector<Vector3>& candidates) {
    positions.assign(candidates.begin(), candidates.end());
    finiteCount = 0;
    scanOnly = false;
    float maxX = -gridReach, maxZ = -gridReach;
    minX = minZ = gridReach;
    for (const Vector3& p : positions) {
        if (!isFinite(p)) continue;
        ++finiteCount;
        if (!withinReach(p)) {
            scanOnly = true;
            continue;
        }
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
    }
    start.clear();
    entries.clear();
    blockCount.clear();
    width = depth = blocksWide = blocksDeep = 0;
    if (finiteCount == 0 || scanOnly) return;

    const double area = std::max(1.0, double(maxX - minX) * double(maxZ - minZ));
    const double packed = std::sqrt(area * cellOccupancy / double(finiteCount));
    cell = float(std::max(std::clamp(packed, double(minCellSize), double(cellSize)),
                          std::max(maxX - minX, maxZ - minZ) / maxCells));
    width = int((maxX - minX) / cell) + 1;
    depth = int((maxZ - minZ) / cell) + 1;
    blocksWide = (width + blockCells - 1) / blockCells;
    blocksDeep = (depth + blockCells - 1) / blockCells;

    const std::size_t cells = std::size_t(width) * std::size_t(depth);
    start.assign(cells + 1, 0);
    blockCount.assign(std::size_t(blocksWide) * std::size_t(blocksDeep), 0);
    cellOf.assign(positions.size(), 0);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (!isFinite(positions[i])) continue;
        const int c = column(positions[i].x), r = row(positions[i].z);
        cellOf[i] = std::uint32_t(std::size_t(r) * std::size_t(width) + std::size_t(c));
        ++start[cellOf[i] + 1];
        ++blockCount[std::size_t(r / blockCells) * std::size_t(blocksWide) + std::size_t(c / blockCells)];
    }
    for (std::size_t c = 0; c < cells; ++c) start[c + 1] += start[c];
    // Each cell's start moves on as it fills and ends where the next one starts; shifted back after.
    entries.resize(finiteCount);
    for (std::size_t i = 0; i < positions.size(); ++i)
        if (isFinite(positions[i])) entries[start[cellOf[i]]++] = {positions[i], std::uint32_t(i)};
    for (std::size_t c = cells; c > 0; --c) start[c] = start[c - 1];
    start[0] = 0;
}

int TargetIndex::choose(Vector3 from, float atMost) const {
    if (finiteCount == 0) return none;
    if (scanOnly || !isFinite(from) || !withinReach(from)) return scan(positions, from);
    if (atMost < anyDistance) {
        Best best = walkRows(from, atMost);
        if (best.held != none) return best.held;
        if (best.index != none) return best.index;
    }
    Best best = walkRings(from);
    return best.held != none ? best.held : best.index;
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

float TargetIndex::rowGap(Vector3 from, int r) const {
    const float margin = 0.01f * cell;
    const float near = minZ + float(r) * cell - margin, far = minZ + float(r + 1) * cell + margin;
    const float dz = near - from.z > 0 ? near - from.z : from.z - far > 0 ? from.z - far : 0.0f;
    return dz * dz;
}

void TargetIndex::visitRow(Vector3 from, int r, int c0, int c1, Best& best) const {
    // Only the stretch of the row within reach can hold a candidate worth taking; the margin covers
    // rounding, as for whole boxes.
    const float margin = 0.01f * cell;
    const float spare = best.reach() - rowGap(from, r);
    if (spare < 0) return;
    const float half = std::sqrt(spare) + 2 * margin;
    const int first = std::max(c0, column(from.x - half)), last = std::min(c1, column(from.x + half));
    if (first > last) return;
    // The stretch's cells follow one another in the entries.
    const std::size_t k = std::size_t(r) * std::size_t(width);
    const std::uint32_t end = start[k + std::size_t(last) + 1];
    for (std::uint32_t at = start[k + std::size_t(first)]; at < end; ++at)
        best.offer(sqrDistance(entries[at].at, from), entries[at].index);
}

TargetIndex::Best TargetIndex::walkRows(Vector3 from, float atMost) const {
    Best best;
    best.distance = atMost;
    if (!(atMost >= 0)) return best;
    const float reach = std::sqrt(best.reach()) + 0.02f * cell;
    const int r0 = row(from.z - reach), r1 = row(from.z + reach);
    for (int r = r0; r <= r1; ++r) visitRow(from, r, 0, width - 1, best);
    return best;
}

TargetIndex::Best TargetIndex::walkRings(Vector3 from) const {
    Best best;
    auto visitBlock = [&](int bx, int bz) {
        if (bx < 0 || bx >= blocksWide || bz < 0 || bz >= blocksDeep) return;
        if (blockCount[std::size_t(bz) * std::size_t(blocksWide) + std::size_t(bx)] == 0) return;
        const int c0 = bx * blockCells, c1 = std::min(width, c0 + blockCells) - 1;
        const int r0 = bz * blockCells, r1 = std::min(depth, r0 + blockCells) - 1;
        if (sqrGap(from, c0, r0, c1, r1) > best.reach()) return;
        for (int r = r0; r <= r1; ++r) visitRow(from, r, c0, c1, best);
    };
    const int bx = column(from.x) / blockCells, bz = row(from.z) / blockCells;
    const int lastRing = std::max({bx, blocksWide - 1 - bx, bz, blocksDeep - 1 - bz});
    const float blockSize = float(blockCells) * cell;
    for (int ring = 0; ring <= lastRing; ++ring) {
        // Every block of this ring lies at least (ring - 1) blocks away, even seen from outside the grid.
        float bound = float(ring - 1) * blockSize - 0.01f * cell;
        if (bound > 0 && bound * bound > best.reach()) break;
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
    return best;
}

}  // namespace battle
