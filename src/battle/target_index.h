#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/core/vector3.h"

namespace battle {

// The target search's choice among candidates in list order, seen from `from`: the first candidate
// within 2 if there is one, otherwise the nearest, the earlier one on a tie. This is where the walk
// of the plain scan ends (each strictly closer candidate taken until one within 2 is held).
// Distances are compared squared, computed by `sqrDistance`, so every search agrees to the bit.
class TargetIndex {
public:
    static constexpr float holdDistanceSqr = 4;
    static constexpr int none = -1;
    static constexpr float anyDistance = std::numeric_limits<float>::infinity();

    static float sqrDistance(platform::Vector3 candidate, platform::Vector3 from) {
        return (candidate - from).sqrMagnitude();
    }
    // One step of the plain scan: candidate `i` at squared distance `d` from the searcher; true when
    // the scan is over.
    static bool take(float d, int i, float& best, int& chosen) {
        if (!(d < best)) return false;
        best = d;
        chosen = i;
        return d <= holdDistanceSqr;
    }
    // The plain scan over every candidate: what the index must agree with.
    static int scan(const std::vector<platform::Vector3>& positions, platform::Vector3 from) {
        float best = std::numeric_limits<float>::infinity();
        int chosen = none;
        for (std::size_t i = 0; i < positions.size(); ++i)
            if (take(sqrDistance(positions[i], from), int(i), best, chosen)) break;
        return chosen;
    }

    // Buckets the candidates on the ground plane; positions that are not finite are never chosen.
    void build(const std::vector<platform::Vector3>& positions);
    // Index of the chosen candidate, or `none` when there is no candidate at a finite distance.
    // `atMost` may be a squared distance from `from` at which the searcher knows a candidate, as its
    // current target: nothing farther can be chosen, so the search stops sooner. The choice is the
    // same with or without it; a bound that no candidate meets only costs a second search.
    int choose(platform::Vector3 from, float atMost = anyDistance) const;
    std::size_t size() const { return positions.size(); }

private:
    // What a walk of the grid found: the nearest, the earlier on a tie, and the earliest within 2.
    struct Best {
        float distance = anyDistance;
        int index = none;
        int held = none;
        // Candidates beyond this cannot change the choice.
        float reach() const { return distance > holdDistanceSqr ? distance : holdDistanceSqr; }
        void offer(float d, std::uint32_t at) {
            const int i = int(at);
            if (d <= holdDistanceSqr && (held == none || i < held)) held = i;
            if (index == none ? d <= distance : d < distance || (d == distance && i < index)) {
                distance = d;
                index = i;
            }
        }
    };
    // A candidate as the grid walks it: its place beside its list index, in cell order.
    struct Entry {
        platform::Vector3 at;
        std::uint32_t index;
    };

    int column(float x) const;
    int row(float z) const;
    // Squared distance on the ground plane from `from` to a box of cells, a little short of it, so
    // that a box is passed over only when every candidate in it is farther than the best so far.
    float sqrGap(platform::Vector3 from, int c0, int r0, int c1, int r1) const;
    // Squared distance on the ground plane from `from` to row `r`, a little short of it.
    float rowGap(platform::Vector3 from, int r) const;
    // Offers the candidates of row `r` between columns c0 and c1 that may be within reach.
    void visitRow(platform::Vector3 from, int r, int c0, int c1, Best& best) const;
    // The rows within `atMost` of `from`, nothing farther taken.
    Best walkRows(platform::Vector3 from, float atMost) const;
    // Blocks in rings round `from` until no farther one can hold a closer candidate.
    Best walkRings(platform::Vector3 from) const;

    std::vector<platform::Vector3> positions;
    std::size_t finiteCount = 0;
    // Far from the origin the rounding of positions outgrows the grid's margins; the scan serves there.
    bool scanOnly = false;
    float minX = 0, minZ = 0;
    float cell = 1;
    int width = 0, depth = 0;
    // Candidates by cell, row after row: cell k holds entries[start[k] .. start[k + 1]), ascending.
    std::vector<std::uint32_t> start;
    std::vector<Entry> entries;
    // Candidates per block of blockCells x blockCells cells, so that empty stretches are crossed fast.
    int blocksWide = 0, blocksDeep = 0;
    std::vector<std::uint32_t> blockCount;
    std::vector<std::uint32_t> cellOf;
};

}  // namespace battle
