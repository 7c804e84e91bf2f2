#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// Pushes overlapping discs on the ground plane apart until each pair keeps the sum of its radii, or
// `iterations` passes are spent. The crowd's own collision step averages its pushes over an agent's
// neighbours, so a dense group stays stacked under it; this one resolves each pair in full. A
// pass costs about one neighbour lookup per disc (a grid of cells one largest diameter wide).
// Discs on the same point part in a direction given by their indices, so runs repeat exactly.
class CrowdSeparation {
public:
    struct Disc {
        float x = 0, z = 0;
        float radius = 0;
    };

    // Moves `discs` in place, leaving at most slivers of overlap (2% of a pair's radii); discs at no
    // finite place are left alone.
    void separate(std::vector<Disc>& discs, int iterations);

private:
    // A grid of cells one largest diameter wide, rebuilt each pass: cell c holds
    // members[start[c] .. start[c + 1]).
    std::vector<std::uint32_t> start, next, members;
    std::vector<int> home;  // each disc's cell; -1 for a disc at no finite place
};

}  // namespace platform
