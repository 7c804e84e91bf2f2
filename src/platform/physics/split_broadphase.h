#pragma once

#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

namespace platform {

// A broadphase for a world where most colliders never meet each other: the colliders of the
// `passive` group whose masks leave that group out (and those that meet nothing) sit in a tree of
// their own that is never searched against itself, so moving one costs only its bounds. Pairs are
// searched once a step from the other, active colliders, on their exact bounds: a tree leaf is
// looser than its collider so that small moves leave the tree alone, but no pair (and no narrow
// phase) comes of the slack. Pairs are added in the order of the active colliders' creation.
class SplitBroadphase final : public btBroadphaseInterface {
public:
    explicit SplitBroadphase(int passiveGroup);
    ~SplitBroadphase() override;
    SplitBroadphase(const SplitBroadphase&) = delete;
    SplitBroadphase& operator=(const SplitBroadphase&) = delete;

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                   void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                   btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin, const btVector3& aabbMax) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                  btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    btOverlappingPairCache* getOverlappingPairCache() override { return &pairs; }
    const btOverlappingPairCache* getOverlappingPairCache() const override { return &pairs; }
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void printStats() override {}

    struct Proxy;

private:
    bool isPassive(int group, int mask) const;
    void removeParted(btDispatcher* dispatcher);
    void findNew(btDispatcher* dispatcher);

    int passiveGroup;
    btHashedOverlappingPairCache pairs;
    btDbvt passive;
    btDbvt active;
    std::vector<std::unique_ptr<Proxy>> proxies;  // in no particular order
    std::vector<btDbvtVolume> reaches;            // each proxy's part of the world's bounds, by slot
    std::vector<Proxy*> activeInOrder;            // by creation
    int lastId = 0;
    bool passiveMoved = true;   // some passive collider moved or joined since the last search
    std::vector<Proxy*> found;  // scratch for one collider's search
    btAlignedObjectArray<const btDbvtNode*> stack;
    std::vector<btBroadphasePair> parted;
    // The union of the reaches, worked out when a ray asks after something changed.
    mutable btDbvtVolume worldBounds;
    mutable bool worldBoundsStale = true;
};

}  // namespace platform
