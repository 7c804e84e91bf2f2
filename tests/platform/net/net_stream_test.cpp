/*
 * Checks how streamed values travel from the device that owns a view to the copy on another
 * device, and how often. The fixture puts ann and bob in one room, lets ann create three objects,
 * and sets the rates only once bob holds the last of them. Each test then fills outgoing lists on
 * ann's probes, steps the rig frame by frame and compares what turned up in bob's incoming lists.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "net_rig.h"

namespace test {
namespace {

using platform::Quaternion;
using platform::Value;
using platform::Vector3;
using platform::net::NetworkView;

class NetStream : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(rig.enterRoom(ann));
        ASSERT_TRUE(rig.enterRoom(bob));
        for (int i = 0; i < 3; ++i) {
            auto token = ann.net().instantiate("Token", {float(i), 0, 0}, {});
            ASSERT_TRUE(token);
            ids.push_back(token->getComponent<NetworkView>()->id());
        }
        ASSERT_TRUE(rig.stepUntil([&] { return bob.probe(ids.back()) != nullptr; }));
        ann.net().setStreamRate(3);
        ann.net().setSendRate(30);
    }

    NetRig rig;
    // These references come from rig, so rig has to be declared, and therefore built, before them.
    Device& ann = rig.add("ann");
    Device& bob = rig.add("bob");
    std::vector<int> ids;
};

TEST_F(NetStream, OwnerWritesAtTheStreamRateAndTheOtherReadsTheValuesInOrder) {
    NetProbe& written = *ann.probe(ids[0]);
    int frames = 0;
    // 2 seconds at 60 frames per second, a distinct health each frame so each update is told apart.
    for (; frames < 120; ++frames) {
        written.outgoing = {Value(float(frames)), Value(Vector3{1, 2, 3}), Value(Quaternion{0, 0, 0, 1}),
                            Value(frames % 2 == 0), Value(Vector3{0, 4, 0})};
        rig.step();
    }
    rig.step();
    const auto& got = bob.probe(ids[0])->incoming;
    ASSERT_EQ(got.size(), 6u);  // 3 per second
    // Below the first possible value, 0, so an update written on frame 0 passes the strict
    // comparison too.
    float last = -1;
    for (const auto& update : got) {
        ASSERT_EQ(update.size(), 5u);
        EXPECT_GT(update[0].as<float>(), last);
        last = update[0].as<float>();
        EXPECT_EQ(update[1], Value(Vector3{1, 2, 3}));
        EXPECT_EQ(update[2], Value(Quaternion{0, 0, 0, 1}));
        EXPECT_TRUE(update[3].is<bool>());
        EXPECT_EQ(update[4], Value(Vector3{0, 4, 0}));
    }
    // Writes come 20 frames apart.
    EXPECT_EQ(got[1][0].as<float>() - got[0][0].as<float>(), 20.0f);
    // The views that wrote nothing sent nothing; the reader's own copies never write.
    EXPECT_TRUE(bob.probe(ids[1])->incoming.empty());
    EXPECT_TRUE(ann.probe(ids[0])->incoming.empty());
}

TEST_F(NetStream, OneMessageCarriesTheUpdatesOfEveryView) {
    // Each view sends its own id, so an update delivered to the wrong view would show.
    for (int id : ids) ann.probe(id)->outgoing = {Value(float(id))};
    // auto takes a copy, so the counters read later can be compared with it.
    auto before = ann.net().stats();
    // Writes are 20 frames apart, so a limit of 30 leaves room for one to happen.
    ASSERT_TRUE(
        rig.stepUntil([&] { return ann.net().stats().streamUpdatesSent > before.streamUpdatesSent; }, 30));
    rig.step(2);  // the next send; the next write is 20 frames away
    auto after = ann.net().stats();
    EXPECT_EQ(after.streamUpdatesSent - before.streamUpdatesSent, 3u);
    EXPECT_EQ(after.messagesSent - before.messagesSent, 1u);
    rig.step();
    for (int id : ids) {
        ASSERT_EQ(bob.probe(id)->incoming.size(), 1u);
        EXPECT_EQ(bob.probe(id)->incoming[0][0], Value(float(id)));
    }
}

}  // namespace
}  // namespace test
