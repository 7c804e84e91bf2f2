#pragma once

#include <DetourNavMesh.h>

#include <cstdint>
#include <vector>

#include "platform/core/vector3.h"
#include "platform/nav/crowd_separation.h"
#include "platform/nav/nav_corridor.h"

class dtNavMeshQuery;
class dtQueryFilter;

namespace platform {

// Walkers on a navigation mesh. Each follows its corridor of polygons toward its target, heading
// for the next corner of the straightened path; one closing on a neighbour gives up the part of its
// velocity that runs into it, and only one that its neighbours stop short samples headings to get
// past them. After the move overlapping walkers are pushed apart, each kept on the mesh along its
// corridor. Steering mostly from contacts keeps a battle of thousands affordable: the neighbours it
// needs are the push-apart's own pairs. Walkers are visited in slot order, so runs repeat exactly.
class NavCrowd {
public:
    struct Settings {
        float radius = 0.5f;
        float maxSpeed = 0;
        float maxAcceleration = 0;
    };

    NavCrowd(dtNavMeshQuery& query, const dtQueryFilter& filter);

    // A walker standing at `position` in polygon `ref`; its slot.
    int add(dtPolyRef ref, Vector3 position, Settings settings);
    void remove(int slot);
    void setSettings(int slot, Settings settings) { walkers[std::size_t(slot)].settings = settings; }
    // Plans the way to `target` in polygon `ref`, all of it or as far as one search reaches; false
    // if none starts.
    bool requestMoveTarget(int slot, dtPolyRef ref, Vector3 target);
    // Forgets the target; the walker slows to a halt at its acceleration.
    void resetMoveTarget(int slot);
    // Forgets the target and stands the walker still at once.
    void halt(int slot);
    // The mesh changed under the walkers: each is placed on it again and plans its way anew.
    void meshChanged();

    void update(float dt);

    Vector3 position(int slot) const { return walkers[std::size_t(slot)].position; }
    Vector3 velocity(int slot) const { return walkers[std::size_t(slot)].velocity; }
    bool hasTarget(int slot) const { return walkers[std::size_t(slot)].hasTarget; }
    // Metres along the corners of the path to its end.
    float remaining(int slot) const;

private:
    static constexpr int maxCorners = 4;

    // What the passes over the crowd after steering read lies in the first cache line.
    struct alignas(64) Walker {
        Vector3 position, velocity, desired;
        Settings settings;
        bool active = false;
        bool hasTarget = false;
        bool avoiding = false;  // stopped short by neighbours, heading off its way by `turn`
        bool partial = false;   // the path ends short of the target; searched on near its end
        float turn = 0, pace = 1;
        bool remeshed = false;      // the mesh changed since the corridor was made
        bool cornersFresh = false;  // found on the corridor as it is
        Vector3 target;
        dtPolyRef targetRef = 0;
        Vector3 cornersFrom;  // where they were found
        int cornerCount = 0;
        float corners[3 * maxCorners] = {};
        unsigned char cornerFlags[maxCorners] = {};
        dtPolyRef cornerPolys[maxCorners] = {};

        void dropTarget() {
            hasTarget = false;
            partial = false;
            cornerCount = 0;
        }
    };

    bool search(dtPolyRef from, const float* start, const float* target, dtPolyRef to, int iterations,
                std::vector<dtPolyRef>& out);
    bool plan(int slot);
    void placeAgain(int slot);
    void steer(int slot);
    void yield(std::size_t disc);
    void avoid(std::size_t disc, Vector3 preferred);

    dtNavMeshQuery& query;
    const dtQueryFilter& filter;
    std::vector<Walker> walkers;
    std::vector<NavCorridor> corridors;
    std::vector<int> freeSlots;
    std::vector<dtPolyRef> path, rest;  // searches' results
    CrowdSeparation separation;
    std::vector<CrowdSeparation::Disc> discs;
    std::vector<int> discSlots;
    // Pairs of discs within half their radii of touching, with the direction from a to b and how
    // near they are: 1 touching, fading to 0 half their radii apart.
    struct Near {
        std::uint32_t a, b;
        float nx, nz, weight;
    };
    // Toward the other, and how the other moved before this step.
    struct Contact {
        float nx, nz, weight;
        float vx, vz;
    };
    // Each disc's velocity as the step changes it, and whether its walker is going anywhere.
    struct Moving {
        Vector3 velocity;
        bool hasTarget;
    };
    std::vector<Near> near;
    std::vector<Moving> moving;
    // Disc k's contacts are contacts[contactStart[k] .. contactStart[k + 1]).
    std::vector<Contact> contacts;
    std::vector<std::uint32_t> contactStart, fill;
    unsigned steps = 0;  // to share out the path shortcuts and the samplings in turn
};

}  // namespace platform
