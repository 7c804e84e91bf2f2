/*
 * Walks agents over a flat 40 by 40 ground through a whole App, ticked at 60 Hz, and checks where
 * they end up, how fast they go and how they treat walls and each other. The fixture lays the
 * ground and its surface but builds no mesh: the first tick does, unless a test calls build()
 * earlier to query the mesh or count its polygons. Tests then place agents and walls, set
 * destinations, run for some seconds and compare positions. Changes to the scene, such as a wall
 * added or destroyed, need a few frames before the mesh shows them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/app/app.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_obstacle.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/nav/navigation_system.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/plane_collider.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

using namespace platform;

namespace {

constexpr double frame = 1.0 / 60;

// Leaves height out, since an agent or mesh point may sit a little off the ground's height.
float flatDistance(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

class NavAgent : public ::testing::Test {
protected:
    // The test framework makes a new fixture for each test, so no scene, mesh or agent carries
    // over.
    App app;

    void SetUp() override {
        auto& ground = app.scene().createObject("ground");
        // The plane is one unit wide before scaling, so the ground runs from -20 to 20 on x and z.
        ground.transform().setLocalScale({40, 1, 40});
        ground.addComponent<PlaneCollider>();
        ground.addComponent<NavMeshSurface>();
    }
    NavMeshAgent& agent(Vector3 at, float stoppingDistance = 0) {
        auto& go = app.scene().createObject("agent");
        go.transform().setPosition(at);
        auto& a = go.addComponent<NavMeshAgent>();
        a.stoppingDistance = stoppingDistance;
        return a;
    }
    // The box is centred on `at`: a wall 2 high needs y = 1 to stand on the ground.
    GameObject& wall(Vector3 at, Vector3 size) {
        auto& go = app.scene().createObject("wall");
        go.transform().setPosition(at);
        go.addComponent<BoxCollider>().size = size;
        go.addComponent<NavMeshObstacle>();
        return go;
    }
    void run(double seconds) {
        // Rounded, not cut off: a quotient such as 0.1 s over 1/60 may land just under 6 and would
        // lose a frame.
        for (int i = 0; i < int(std::lround(seconds / frame)); ++i) app.tick(frame);
    }
};

}  // namespace

TEST_F(NavAgent, MeshIsBuiltFromTheSurfaceAndLogged) {
    ASSERT_TRUE(app.navigation().build());
    EXPECT_GT(app.navigation().polygonCount(), 0);
    EXPECT_TRUE(app.log().contains("Navigation mesh:"));
    auto inside = app.navigation().nearestPoint({3, 1, 4});
    ASSERT_TRUE(inside);
    EXPECT_NEAR(inside->x, 3, 1e-3f);
    EXPECT_NEAR(inside->y, 0, 0.1f);
    // The edge keeps the agent radius clear.
    auto outside = app.navigation().nearestPoint({30, 0, 0});
    ASSERT_TRUE(outside);
    // The ground ends at 20, less the radius of 0.5.
    EXPECT_NEAR(outside->x, 19.5f, 0.3f);
    // The nearest point is about 10.5 away, beyond the limit of 5 passed here, so none is
    // returned.
    EXPECT_FALSE(app.navigation().nearestPoint({30, 0, 0}, 5));
}

TEST_F(NavAgent, MeshIsBuiltAtTheFirstStepWhenASurfaceJoins) {
    EXPECT_FALSE(app.navigation().hasMesh());
    app.tick(frame);
    EXPECT_TRUE(app.navigation().hasMesh());
}

class NavAgentStopping : public NavAgent, public ::testing::WithParamInterface<float> {};

TEST_P(NavAgentStopping, ReachesTheDestinationAndRestsWithinItsStoppingDistance) {
    float stopping = GetParam();
    auto& a = agent({-10, 0, -10}, stopping);
    Vector3 goal{8, 0, 6};
    a.setDestination(goal);
    run(12);
    Vector3 p = a.transform().position();
    EXPECT_LE(flatDistance(p, goal), stopping + 0.1f);
    // Guards against walking on too close to the goal; with a stopping distance of 0 it holds by
    // itself.
    EXPECT_GE(flatDistance(p, goal), stopping - 0.3f);
    EXPECT_EQ(a.velocity(), Vector3::zero());
    EXPECT_LE(a.remainingDistance(), stopping + 0.1f);
    // It turned toward its motion on the way.
    Vector3 forward = a.transform().forward();
    Vector3 travel = (goal - Vector3{-10, 0, -10}).normalized();
    // Facing within about 18 degrees of the straight line from start to goal.
    EXPECT_GT(Vector3::dot(forward, travel), 0.95f);
    run(2);
    EXPECT_EQ(a.transform().position(), p);  // and stays at rest
}

INSTANTIATE_TEST_SUITE_P(NavAgent, NavAgentStopping, ::testing::Values(0.0f, 2.0f, 6.0f));

TEST_F(NavAgent, StartsWhereItIsCreatedAndWalksAtItsSpeed) {
    // The mesh is built and stepped before the agent exists, so the agent joins a mesh already in
    // use.
    app.navigation().build();
    app.tick(frame);
    auto& a = agent({5, 0, 5});
    a.speed = 2;
    a.setDestination({5, 0, -15});
    app.tick(frame);
    // One frame at 2 m/s is about 0.03 m, so anything beyond 0.1 means it was placed somewhere
    // else.
    EXPECT_LT(flatDistance(a.transform().position(), {5, 0, 5}), 0.1f);
    run(3);
    // After 3 s it has covered about 6 of its 20 m, so it is at full speed, neither starting nor
    // braking.
    EXPECT_NEAR(a.velocity().magnitude(), 2, 0.05f);
    // The way is straight along z to -15, so what remains is z + 15.
    EXPECT_NEAR(a.remainingDistance(), a.transform().position().z + 15, 0.1f);
}

TEST_F(NavAgent, IsStoppedHoldsItAndClearingItResumes) {
    auto& a = agent({0, 0, -15});
    a.setDestination({0, 0, 15});
    run(1);
    a.isStopped = true;
    // A second to brake; the place it must hold is read only after that.
    run(1);
    Vector3 held = a.transform().position();
    run(1);
    EXPECT_EQ(a.transform().position(), held);
    EXPECT_NEAR(a.velocity().magnitude(), 0, 1e-3f);
    // No new destination is set: the one from before the stop has to survive it.
    a.isStopped = false;
    run(12);
    EXPECT_LT(flatDistance(a.transform().position(), {0, 0, 15}), 0.1f);
}

TEST_F(NavAgent, DestinationOffTheMeshIsTakenToItsNearestPoint) {
    auto& a = agent({0, 0, 0});
    a.setDestination({60, 0, 2});
    run(10);
    // Reads back the point on the mesh that was taken, not the one asked for.
    ASSERT_TRUE(a.destination());
    // The edge of the mesh keeps the agent radius (0.5) from the edge of the ground; the point is
    // taken a little way inside it.
    EXPECT_NEAR(a.destination()->x, 19.2f, 0.35f);
    EXPECT_NEAR(a.destination()->z, 2, 0.2f);
    EXPECT_LT(flatDistance(a.transform().position(), *a.destination()), 0.1f);
    EXPECT_EQ(a.velocity(), Vector3::zero());
}

TEST_F(NavAgent, EveryDestinationOfAChaseIsTheMeshPointNearestIt) {
    // A chased unit's place moves on a little at a time, off the ground's height and at last past
    // the mesh's edge.
    auto& a = agent({0, 0, 0});
    // The first four lie over the mesh at various heights; the last, at 19.8, is past the mesh's
    // edge near 19.5.
    for (Vector3 asked : {Vector3{5, 0.3f, 5}, Vector3{5.4f, -0.2f, 5.3f}, Vector3{5.8f, 0.1f, 5.1f},
                          Vector3{6.1f, 3, 5.6f}, Vector3{19.8f, 0, 5.6f}}) {
        a.setDestination(asked);
        // Six frames, so each new destination arrives while the agent is still walking to the one
        // before.
        run(0.1);
        auto want = app.navigation().nearestPoint(asked);
        ASSERT_TRUE(want && a.destination());
        // Over the mesh, the nearest point differs from the asked one in height alone, and the
        // destination must match it exactly. Past the edge it differs on the flat too, and some
        // inset is allowed.
        if (flatDistance(*want, asked) < 1e-3f)
            EXPECT_EQ(*a.destination(), *want) << asked.x << ", " << asked.z;
        else
            EXPECT_LT(flatDistance(*a.destination(), *want), 0.25f) << "taken a little way inside the edge";
    }
}

TEST_F(NavAgent, NothingMovesWhilePaused) {
    auto& a = agent({0, 0, 0});
    a.setDestination({10, 0, 0});
    app.time().setTimeScale(0);
    run(1);
    EXPECT_LT(flatDistance(a.transform().position(), {0, 0, 0}), 1e-3f);
}

TEST_F(NavAgent, SwitchedOffTheTransformIsFreeAndOnItRejoinsThere) {
    auto& a = agent({0, 0, 0});
    a.setDestination({10, 0, 0});
    run(0.5);
    a.enabled = false;
    // Switching `enabled` is checked after a tick, which lets the agent leave or rejoin the mesh.
    app.tick(frame);
    EXPECT_FALSE(a.isOnNavMesh());
    a.transform().setPosition({-5, 3, -5});
    run(1);
    // Even the height of 3 is kept: nothing pulls the transform to the mesh while the agent is
    // off.
    EXPECT_EQ(a.transform().position(), (Vector3{-5, 3, -5}));
    a.enabled = true;
    app.tick(frame);
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_LT(flatDistance(a.transform().position(), {-5, 0, -5}), 0.1f);
    // The destination set before the switch still holds, now about 15.8 m away.
    run(8);
    EXPECT_LT(flatDistance(a.transform().position(), {10, 0, 0}), 0.1f);
}

TEST_F(NavAgent, WarpAndHandMovesPlaceTheAgent) {
    auto& a = agent({0, 0, 0});
    // Puts the agent on the mesh first, so that the moves below are moves of an agent already
    // there.
    app.tick(frame);
    a.warp({-12, 0, 7});
    EXPECT_LT(flatDistance(a.transform().position(), {-12, 0, 7}), 1e-3f);
    // A warp shows at once, but a transform set by hand is picked up at the next tick, which must
    // not put the agent back where it was.
    a.transform().setPosition({4, 0, 4});
    app.tick(frame);
    EXPECT_LT(flatDistance(a.transform().position(), {4, 0, 4}), 1e-3f);
}

TEST_F(NavAgent, AgentsKeepApart) {
    auto& a = agent({-10, 0, 0});
    auto& b = agent({10, 0, 0});
    a.setDestination({0, 0, 0});
    b.setDestination({0, 0, 0});
    run(8);
    // Both want the same point, so they end up pressed together; with radii of 0.5 they would just
    // touch at 1.0, and some overlap is tolerated.
    EXPECT_GT(flatDistance(a.transform().position(), b.transform().position()), 0.8f);
}

TEST_F(NavAgent, AgentsMeetingHeadOnPassEachOther) {
    // Exactly on one line, where neither is nearer to a side than the other.
    auto& a = agent({-10, 0, 0});
    auto& b = agent({10, 0, 0});
    a.setDestination({10, 0, 0});
    b.setDestination({-10, 0, 0});
    float closest = 100;
    for (int i = 0; i < 60 * 12; ++i) {
        app.tick(frame);
        // Measured every frame, because agents that walked through each other would look fine at
        // the end.
        closest = std::min(closest, flatDistance(a.transform().position(), b.transform().position()));
    }
    EXPECT_LT(flatDistance(a.transform().position(), {10, 0, 0}), 0.1f);
    EXPECT_LT(flatDistance(b.transform().position(), {-10, 0, 0}), 0.1f);
    EXPECT_GT(closest, 0.9f * (a.radius + b.radius));
}

TEST_F(NavAgent, WalksAroundObstaclesAndThroughWhereOneWasRemoved) {
    auto& w = wall({0, 1, 0}, {30, 2, 1});
    ASSERT_TRUE(app.navigation().build());
    auto around = app.navigation().pathLength({0, 0, -5}, {0, 0, 5});
    ASSERT_TRUE(around);
    // The wall spans x from -15 to 15, so the way must pass x = 15 or -15 at z = 0: at least twice
    // 15.8 m.
    EXPECT_GT(*around, 30);

    auto& a = agent({0, 0, -5});
    a.setDestination({0, 0, 5});
    bool crossed = false;
    for (int i = 0; i < 60 * 20; ++i) {
        app.tick(frame);
        Vector3 p = a.transform().position();
        // Inside the wall's own footprint, 30 wide and 1 deep.
        if (std::abs(p.x) < 15 && std::abs(p.z) < 0.5f) crossed = true;
    }
    EXPECT_FALSE(crossed);
    EXPECT_LT(flatDistance(a.transform().position(), {0, 0, 5}), 0.1f);

    app.scene().destroy(w);
    // A few frames for the wall to go and the mesh to close the hole it left.
    run(0.1);
    auto through = app.navigation().pathLength({0, 0, -5}, {0, 0, 5});
    ASSERT_TRUE(through);
    EXPECT_NEAR(*through, 10, 0.2f);
}

TEST_F(NavAgent, AnAgentOnItsWayAroundTakesTheShortWayOnceTheObstacleGoes) {
    auto& w = wall({0, 1, 0}, {30, 2, 1});
    // The first tick builds the mesh with the wall in it, so the agent sets out round it from the
    // start.
    auto& a = agent({0, 0, -5});
    a.setDestination({0, 0, 5});
    run(1);
    EXPECT_GT(std::abs(a.transform().position().x), 2) << "on its way round the wall";
    app.scene().destroy(w);
    // Round the wall is over 30 m; through where it stood, a few metres.
    run(4);
    EXPECT_LT(flatDistance(a.transform().position(), {0, 0, 5}), 0.1f);
}

TEST_F(NavAgent, AnAgentPushedOffItsRestAfterTheMeshChangedWalksBack) {
    // Its destination's polygon is rebuilt while it rests there; pushed off, it asks for the way back
    // to a polygon the rebuild replaced.
    auto& a = agent({0, 0, -5});
    a.setDestination({0, 0, 5});
    run(5);
    ASSERT_LT(flatDistance(a.transform().position(), {0, 0, 5}), 0.1f);
    // Covers x from 2 to 3, or from 1.5 with the agent's radius: near enough to change the mesh
    // around the resting agent without taking its spot at x = 0.
    wall({2.5f, 1, 5}, {1, 2, 1});
    run(0.2);
    // One that turns up on its spot pushes it aside, and goes.
    NavMeshAgent& other = agent({0.3f, 0, 5});
    run(0.2);
    // Makes sure the push happened; without it the last check would pass with no walk back.
    ASSERT_GT(flatDistance(a.transform().position(), {0, 0, 5}), 0.2f);
    app.scene().destroy(other.gameObject());
    run(2);
    EXPECT_LT(flatDistance(a.transform().position(), {0, 0, 5}), 0.1f);
}

TEST_F(NavAgent, ACrowdSentToOnePointSettlesWithoutStacking) {
    // Two sizes, as in a battle of knights and skeletons; every one heads for the same point.
    std::vector<NavMeshAgent*> crowd;
    for (int i = 0; i < 120; ++i) {
        // Spreads the starts around the centre, 6 to 15 m out, so the crowd closes in from all
        // sides.
        float angle = float(i) * 0.7f, reach = 6 + float(i % 10);
        auto& a = agent({reach * std::cos(angle), 0, reach * std::sin(angle)}, i % 3 == 0 ? 1.5f : 0.5f);
        // Neighbours in the list differ in size, and every third agent has the longer stopping
        // distance, so sizes and distances mix.
        a.radius = i % 2 ? 0.45f : 0.35f;
        a.setDestination({0, 0, 0});
        crowd.push_back(&a);
    }
    run(20);
    int close = 0;
    for (std::size_t i = 0; i < crowd.size(); ++i)
        for (std::size_t j = i + 1; j < crowd.size(); ++j)
            if (flatDistance(crowd[i]->transform().position(), crowd[j]->transform().position()) <
                0.9f * (crowd[i]->radius + crowd[j]->radius))
                ++close;
    // Pairs may overlap by up to a tenth of their joined radii: 0.45 and 0.35 count as too close
    // under 0.72.
    EXPECT_EQ(close, 0);
}

TEST_F(NavAgent, AnObstacleFarOffTheMeshCarvesNothingAndBreaksNothing) {
    // A position from the network may be finite yet far past any tile index an int holds.
    ASSERT_TRUE(app.navigation().build());
    int before = app.navigation().polygonCount();
    // An int ends near 2.1e9, and converting a float beyond its range is undefined in C++, so the
    // position has to be bounded before it becomes a tile index.
    wall({-1.2e19f, 1, 3e19f}, {2, 2, 2});
    run(0.5);
    EXPECT_EQ(app.navigation().polygonCount(), before);
}
