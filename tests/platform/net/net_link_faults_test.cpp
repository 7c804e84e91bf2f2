/*
 * Checks simulated link faults at two levels. The FaultModel tests draw thousands of fates and
 * compare the counts and delays with the settings. A fate is a list of delays in seconds, one for
 * each delivered copy, so an empty list means the message was lost. The fixture then puts the same
 * kind of settings on the loopback server and checks what the players' calls and streams look like
 * after crossing it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "net_rig.h"
#include "platform/net/link_faults.h"

namespace test {
namespace {

using platform::Value;
using platform::net::FaultModel;
using platform::net::LinkFaults;
using platform::net::NetworkView;
using platform::net::RpcTarget;

struct FateCounts {
    int lost = 0;
    int copies = 0;
    double longest = 0;
    // Starts far above the delays the tests set, so the first delivered copy replaces it.
    double shortest = 1e9;
};

FateCounts run(const LinkFaults& faults, bool lossy, std::uint64_t seed = 7, int sends = 4000) {
    FaultModel model(faults, seed);
    FateCounts c;
    for (int i = 0; i < sends; ++i) {
        auto fate = model.fate(lossy);
        if (fate.empty()) ++c.lost;
        c.copies += int(fate.size());
        for (double d : fate) {
            c.longest = std::max(c.longest, d);
            c.shortest = std::min(c.shortest, d);
        }
    }
    return c;
}

TEST(FaultModel, LosesDuplicatesAndDelaysTheUnreliableAsSet) {
    LinkFaults faults{.loss = 0.1, .delayMs = 150, .jitterMs = 50, .duplicate = 0.05};
    FateCounts c = run(faults, true);
    EXPECT_NEAR(c.lost, 400, 80);
    // Copies beyond one per surviving send are duplicates: about 3600 survive, and 5% of those is
    // 180, give or take 60.
    EXPECT_NEAR(c.copies - (4000 - c.lost), 0.05 * (4000 - c.lost), 60);
    // 150 ms plus or minus 50 ms gives 0.1 to 0.2 s.
    EXPECT_GE(c.shortest, 0.1);
    EXPECT_LE(c.longest, 0.2);
}

TEST(FaultModel, ReliableTrafficIsDelayedButNeverLostOrCopied) {
    LinkFaults faults{.loss = 0.5, .delayMs = 100, .jitterMs = 20, .reorder = 0.5, .duplicate = 0.5};
    FateCounts c = run(faults, false);
    EXPECT_EQ(c.lost, 0);
    EXPECT_EQ(c.copies, 4000);
    EXPECT_GE(c.shortest, 0.08);
    EXPECT_LE(c.longest, 0.12);
}

TEST(FaultModel, ASilentLinkPassesNothingAndTheSameSeedGivesTheSameFates) {
    EXPECT_EQ(run({.silent = true}, false).copies, 0);
    EXPECT_EQ(run({.silent = true}, true).copies, 0);
    LinkFaults faults{.loss = 0.2, .delayMs = 50, .jitterMs = 40, .reorder = 0.1, .duplicate = 0.1};
    // Two models share seed 3 and must agree draw for draw, while seed 4 must differ somewhere in
    // 200 fates.
    FaultModel a(faults, 3), b(faults, 3), other(faults, 4);
    std::vector<std::vector<double>> fa, fb, fo;
    for (int i = 0; i < 200; ++i) {
        fa.push_back(a.fate(true));
        fb.push_back(b.fate(true));
        fo.push_back(other.fate(true));
    }
    EXPECT_EQ(fa, fb);
    EXPECT_NE(fa, fo);
}

// ann streams and calls through a loopback that delays, loses, reorders and duplicates.
class LoopbackFaults : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before anyone joins, so entering the room and the instantiation have to get through
        // the faults too.
        rig.server.setFaults({.loss = 0.2, .delayMs = 100, .jitterMs = 50, .reorder = 0.1, .duplicate = 0.1},
                             11);
        ASSERT_TRUE(rig.enterRoom(ann));
        ASSERT_TRUE(rig.enterRoom(bob));
        auto token = ann.net().instantiate("Token", {}, {});
        id = token->getComponent<NetworkView>()->id();
        // The tests dereference bob's probe unchecked, so his copy must exist before they start.
        ASSERT_TRUE(rig.stepUntil([&] { return bob.probe(id) != nullptr; }));
    }

    NetRig rig;
    Device& ann = rig.add("ann");
    Device& bob = rig.add("bob");
    int id = 0;
};

TEST_F(LoopbackFaults, ReliableCallsArriveOnceInOrderAndStreamsCarryOn) {
    ann.probe(id)->outgoing = {Value(1)};
    std::vector<std::string> expected;
    for (int i = 0; i < 40; ++i) {
        ann.net().findView(id)->rpc("Hit", RpcTarget::Others, {Value(i)});
        expected.push_back("Hit " + std::to_string(i));
        rig.step(2);
    }
    ASSERT_TRUE(rig.stepUntil([&] { return bob.probe(id)->events.size() >= expected.size(); }));
    // The wait above ends as soon as enough events are in. These extra frames let a late duplicate
    // show up and break the exact comparison.
    rig.step(30);
    EXPECT_EQ(bob.probe(id)->events, expected);
    // About 8 writes in the 80 frames, a fifth of them lost, some doubled.
    EXPECT_GE(bob.probe(id)->incoming.size(), 3u);
}

TEST_F(LoopbackFaults, NothingCrossesASilentLinkUntilItComesBack) {
    rig.server.silence(1, true);
    ann.net().findView(id)->rpc("Hit", RpcTarget::Others, {Value(1)});
    // One second of silence, short enough that the link is not given up.
    rig.step(60);
    EXPECT_TRUE(bob.probe(id)->events.empty());
    rig.server.silence(1, false);
    ann.net().findView(id)->rpc("Hit", RpcTarget::Others, {Value(2)});
    ASSERT_TRUE(rig.stepUntil([&] { return !bob.probe(id)->events.empty(); }));
    // The first call is gone for good although it was reliable: a silent link drops messages and
    // does not queue them.
    EXPECT_THAT(bob.probe(id)->events, ::testing::ElementsAre("Hit 2"));
}

}  // namespace
}  // namespace test
