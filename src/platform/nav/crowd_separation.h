#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

// Pushes overlapping discs on the ground plane apart until each pair keeps the sum of its radii, or
// `iterations` passes are spent. Each pair is resolved in full rather than pushes averaged over a
// disc's neighbours, under which a dense group stays stacked.
// The pairs near enough to touch within a margin are found with a grid and kept over several
// passes, found again once a disc has moved past the margin; a pass visits only the pairs with a
// disc that moved in the pass before, so a settled part of the crowd costs nothing more.
// Discs on the same point part in a direction given by their indices, so runs repeat exactly.
class CrowdSeparation {
public:
    struct Disc {
        float x = 0, z = 0;
        float radius = 0;
    };
    struct Pair {
        std::uint32_t a, b;  // a < b
    };

    // The pairs within their radii and the largest radius of each other, for steering before the
    // discs move; a `separate` of the same discs moved since starts from them.
    std::span<const Pair> neighbours(const std::vector<Disc>& discs);

    // Moves `discs` in place, leaving at most slivers of overlap (2% of a pair's radii); discs at no
    // finite place are left alone. With `leastProgress`, the passes also stop once one takes off
    // less than that share of the overlap the pass before left: a crowd packed tighter than its
    // discs fit keeps its overlap whatever the passes do, and the rest can wait for the next frame.
    void separate(std::vector<Disc>& discs, int iterations, float leastProgress = 0);

private:
    struct Place {
        float x, z;
    };
    // A disc as the passes work on it, the discs laid out cell by cell so that a pair's two lie
    // near each other in memory; `index` is its place in the caller's list.
    struct Body {
        float x, z, radius;
        int movedIn;   // the last pass it moved in; -1 for none
        float ax, az;  // where it was when the pairs were found
        std::uint32_t index;
    };

    // The pairs within their radii and twice `margin` of each other, cell by cell; false when no
    // disc is at a finite place.
    bool findPairs(const std::vector<Disc>& discs, float largest, float margin);
    static float largestOf(const std::vector<Disc>& discs);
    // Copies the discs into `bodies` in cell order and back.
    void gather(const std::vector<Disc>& discs);
    void scatter(std::vector<Disc>& discs) const;

    // pairs[0 .. pairCount) in the caller's indices; local[0 .. pairCount) the same in cell order.
    std::vector<Pair> pairs, local;
    std::size_t pairCount = 0;
    std::vector<Place> anchor;  // where each disc was when the pairs were found
    std::vector<int> movedIn;   // the last pass each disc moved in, while the bodies are laid out anew
    // The grid the pairs are found with: cell c holds members[start[c] .. start[c + 1]).
    std::vector<std::uint32_t> start, next, members;
    std::vector<int> home;     // each disc's cell; -1 for a disc at no finite place
    std::vector<Body> bodies;  // members' discs in cell order
    bool handedOut = false;    // the pairs are the ones `neighbours` gave
};

}  // namespace platform
