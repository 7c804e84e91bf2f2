/*
 * Checks how state streams are packed into bytes and what a receiver does with updates that arrive
 * before or after the life of their view. Encoding tests pass Stream messages through encode() and
 * decode() or give the decoder lists written by hand, and batch tests check how
 * encodeStreamBatch() divides many updates into messages. StreamOrder seats two devices and then
 * writes into bob's connection, so that the test sets the order of arrival; the last test leaves
 * that order to a link with jitter.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "net_rig.h"
#include "platform/net/message_codec.h"

namespace test {
namespace {

using platform::Quaternion;
using platform::Value;
using platform::Vector3;
using platform::net::decode;
using platform::net::Decoded;
using platform::net::encode;
using platform::net::encodeStreamBatch;
using platform::net::MessageKind;
using platform::net::NetworkView;
using platform::net::Stream;
using platform::net::ViewUpdate;
namespace limits = platform::net::limits;

// Each `i` gives the same sequence of types, so the updates can share one layout, while x and the
// bool change with it, so that two mixed-up neighbours compare unequal.
std::vector<Value> unitValues(int i) {
    return {Value(87.5f), Value(Vector3{float(i), 0, -4}), Value(Quaternion{0, 0.3826834f, 0, 0.9238795f}),
            Value(i % 2 == 0)};
}
// The bare values of unitValues(): a float, three floats, four floats and a bool, 33 bytes in all.
// It has to change whenever that list does.
constexpr std::size_t unitValueBytes = 4 + 12 + 16 + 1;

// Ids rise by one from `first`, which meets the encoder's demand for ascending ids.
std::vector<ViewUpdate> units(int count, std::int32_t first = 1000001) {
    std::vector<ViewUpdate> out;
    for (int i = 0; i < count; ++i) out.push_back({first + i, unitValues(i)});
    return out;
}

// Position counts too: the same updates in another order are not equal.
bool sameUpdates(const std::vector<ViewUpdate>& a, const std::vector<ViewUpdate>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].viewId != b[i].viewId || a[i].values != b[i].values) return false;
    return true;
}

TEST(StreamEncoding, MixedLayoutsAndFarApartIdsComeBackAsTheyWere) {
    // Views 1 and 2 share a layout, 999999 changes it, and two views carry no values at all. Ids
    // one apart stand beside gaps of about a million and more, and the last is the largest a
    // signed 32-bit integer holds.
    Stream m{.roomId = 9,
             .actor = 2,
             .updates = {{1, {Value(1)}},
                         {2, {Value(2)}},
                         {999999, {Value("far"), Value(std::vector<std::int32_t>{1, 2})}},
                         {1000001, {}},
                         {2000001, {}},
                         {2147483647, {Value(true)}}}};
    auto e = encode(m);
    ASSERT_TRUE(e.error.empty()) << e.error;
    Decoded d = decode(e.bytes);
    ASSERT_TRUE(d.message) << d.error;
    const auto& back = std::get<Stream>(*d.message);
    EXPECT_EQ(back.roomId, 9u);
    EXPECT_EQ(back.actor, 2);
    EXPECT_TRUE(sameUpdates(back.updates, m.updates));
}

TEST(StreamEncoding, AUnitUpdateCostsItsValuesAndAtMostThreeBytes) {
    // Ids of one actor with gaps, as after units died.
    std::vector<ViewUpdate> updates;
    for (int i = 0; i < 100; ++i) updates.push_back({1000001 + i * 37, unitValues(i)});
    Stream one{.roomId = 1, .actor = 1, .updates = updates};
    Stream all{.roomId = 1, .actor = 1, .updates = updates};
    one.updates.resize(1);
    std::size_t first = encode(one).bytes.size();
    std::size_t whole = encode(all).bytes.size();
    // Subtracting the one-update message removes the header and the first update, leaving the
    // average of the other 99: at most 33 + 3 = 36 bytes. The next check spreads header and layout
    // over all 100 and still allows no more than 3600 bytes.
    EXPECT_LE((whole - first) / 99.0, double(unitValueBytes + 3));
    EXPECT_LE(double(whole) / 100.0, double(unitValueBytes + 3));
}

TEST(StreamEncoding, TheEncoderRefusesWhatTheDecoderWouldNotTake) {
    struct Case {
        const char* name;
        std::vector<ViewUpdate> updates;
        const char* reason;
    };
    // Ids must rise strictly and start above 0, so the first three cases share one error. The last
    // case is a single value over the limit per view.
    std::vector<Case> cases = {
        {"descending ids", {{5, {}}, {3, {}}}, "ascending"},
        {"one view twice", {{5, {}}, {5, {}}}, "ascending"},
        {"id 0", {{0, {}}}, "ascending"},
        {"a colour", {{5, {Value(platform::Color{1, 0, 0, 1})}}}, "colour"},
        {"too many values", {{5, std::vector<Value>(limits::streamValuesPerView + 1, Value(1))}}, "at most"},
    };
    for (const Case& c : cases) {
        auto e = encode(Stream{.roomId = 1, .actor = 1, .updates = c.updates});
        EXPECT_NE(e.error.find(c.reason), std::string::npos) << c.name << ": " << e.error;
    }
}

TEST(StreamEncoding, TheDecoderRefusesMalformedUpdateLists) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> list;  // after the update count
        std::uint8_t count;
        const char* reason;
    };
    // Each case names the error it expects, so a list that is turned down for some other reason
    // fails the test.
    std::vector<Case> cases = {
        {"varint in a longer form", {0x83, 0x00, 0x00}, 1, "longer form"},
        {"varint over 32 bits", {0xFF, 0xFF, 0xFF, 0xFF, 0x1F, 0x00}, 1, "over 32 bits"},
        {"varint cut short", {0x83}, 1, "ends early"},
        {"one view twice", {0x03, 0x00, 0x00}, 2, "one view"},
        {"no layout first", {0x02}, 1, "before any value layout"},
        {"layout repeated", {0x03, 0x00, 0x03, 0x00}, 2, "repeated"},
        {"id over 32 bits", {0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x00, 0x02}, 2, "over 32 bits"},
        {"too many values", {0x03, 65}, 1, "at most"},
        {"unknown tag", {0x03, 1, 99}, 1, "unknown value type"},
        {"NaN", {0x03, 1, 3, 0x00, 0x00, 0xC0, 0x7F}, 1, "not finite"},
        {"bool of 2", {0x03, 1, 1, 2}, 1, "bool"},
        {"payload missing", {0x03, 1, 6, 0, 0}, 1, "ends early"},
    };
    for (const Case& c : cases) {
        // A well-formed start of a Stream message, with the case's count just before its list, so
        // that only the list can be at fault.
        std::vector<std::uint8_t> bytes{
            std::uint8_t(MessageKind::Stream), 1, 0, 0, 0, 0, 0, 0, 0, c.count, 0};
        bytes.insert(bytes.end(), c.list.begin(), c.list.end());
        Decoded d = decode(bytes);
        EXPECT_FALSE(d.message) << c.name;
        EXPECT_NE(d.error.find(c.reason), std::string::npos) << c.name << ": " << d.error;
    }
}

TEST(StreamBatch, ABatchOf100UnitsSplitsIntoDatagramsThatEachDecodeAlone) {
    auto updates = units(100);
    auto batch = encodeStreamBatch(4, 0, updates);
    EXPECT_TRUE(batch.refused.empty());
    EXPECT_EQ(batch.carried, 100u);
    // 100 updates carry 3300 bytes of values before ids and layouts are added.
    ASSERT_GE(batch.messages.size(), 3u);
    std::vector<ViewUpdate> back;
    for (const auto& bytes : batch.messages) {
        EXPECT_LE(bytes.size(), limits::streamDatagramBytes);
        // Datagrams can be lost, so none may depend on a layout sent in an earlier one; decoding
        // each by itself would fail if it did.
        Decoded d = decode(bytes);
        ASSERT_TRUE(d.message) << d.error;
        const auto& part = std::get<Stream>(*d.message);
        EXPECT_EQ(part.roomId, 4u);
        back.insert(back.end(), part.updates.begin(), part.updates.end());
    }
    // Joined in message order, the parts must give back the whole list, which rules out loss,
    // repeats and reordering at the cuts.
    EXPECT_TRUE(sameUpdates(back, updates));
}

TEST(StreamBatch, AnOversizedUpdateGoesAloneAndABadOneIsNamed) {
    std::vector<ViewUpdate> updates = units(3);
    // 40 strings of 1000 characters are 40000 bytes in one update. An update is not divided, so it
    // becomes the second of three messages, between those of units 0 and 2.
    updates[1].values = std::vector<Value>(40, Value(std::string(1000, 'x')));
    // Id 1000010 keeps the list ascending after 1000003, so the colour is the only thing wrong
    // here. The update is reported in `refused` and left out of `carried`, hence 3 of 4.
    updates.push_back({1000010, {Value(platform::Color{0, 0, 0, 1})}});
    auto batch = encodeStreamBatch(1, 0, updates);
    ASSERT_EQ(batch.refused.size(), 1u);
    EXPECT_EQ(batch.refused[0].first, 1000010);
    EXPECT_EQ(batch.carried, 3u);
    ASSERT_EQ(batch.messages.size(), 3u);
    EXPECT_GT(batch.messages[1].size(), 40000u);
    for (const auto& bytes : batch.messages) EXPECT_TRUE(decode(bytes).message);
}

// bob hears from the server directly, so the test decides what comes first.
class StreamOrder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(rig.enterRoom(ann));
        ASSERT_TRUE(rig.enterRoom(bob));
        rig.step(2);
        // Drops what joining has logged, so that logged() finds only lines caused by the test
        // itself.
        bob.app->log().clear();
    }
    // bob connected second, so he is client 1. The helpers below give actor 1 as the sender,
    // although ann's device takes no part and has no such objects.
    void toBob(const platform::net::Message& m) { rig.server.sendToClient(1, encode(m).bytes); }
    void instantiateForBob(std::int32_t viewId) {
        toBob(platform::net::Instantiate{.roomId = 1,
                                         .actor = 1,
                                         .viewId = viewId,
                                         .templateName = "Token",
                                         .position = {},
                                         .rotation = {},
                                         .group = 0});
    }
    void streamForBob(std::int32_t viewId, int value) {
        toBob(Stream{.roomId = 1, .actor = 1, .updates = {{viewId, {Value(value)}}}});
    }
    bool logged(const char* text) { return bob.app->log().contains(text); }

    NetRig rig;
    // Both references are initialised by calling `rig`, so it has to be declared before them.
    Device& ann = rig.add("ann");
    Device& bob = rig.add("bob");
};

TEST_F(StreamOrder, AnUpdateAheadOfItsCreationWaitsForIt) {
    streamForBob(1000500, 7);
    rig.step(10);
    instantiateForBob(1000500);
    rig.step(2);
    ASSERT_NE(bob.probe(1000500), nullptr);
    EXPECT_THAT(bob.probe(1000500)->incoming, ::testing::ElementsAre(std::vector<Value>{Value(7)}));
    EXPECT_FALSE(logged("dropped"));
}

TEST_F(StreamOrder, AnUpdateWhoseViewNeverComesIsDroppedAfterAWhileWithALogLine) {
    streamForBob(1000500, 7);
    // The update must still be held after 1 s and given up by 2.5 s, so the waiting time may lie
    // anywhere between the two.
    rig.step(60);
    EXPECT_FALSE(logged("dropped"));
    rig.step(90);
    EXPECT_TRUE(logged("did not appear"));
    instantiateForBob(1000500);
    rig.step(2);
    // The view that comes too late starts empty: an update once dropped is not delivered after
    // all.
    EXPECT_TRUE(bob.probe(1000500)->incoming.empty());
}

TEST_F(StreamOrder, LateUpdatesOfADestroyedViewAreNoFault) {
    instantiateForBob(1000500);
    rig.step();
    // The view is gone before the update arrives. 150 frames were enough for the drop to be logged
    // in the test above, so silence here means that bob does not treat this id as one that never
    // came.
    toBob(platform::net::Destroy{.roomId = 1, .actor = 1, .viewId = 1000500});
    streamForBob(1000500, 1);
    rig.step(150);
    EXPECT_FALSE(logged("dropped"));
}

TEST_F(StreamOrder, UpdatesOfViewsOutsideTheSendersBlockAreStillDropped) {
    // The sender is actor 1, whose ids in these tests start at 1000001, and 2000500 lies outside
    // that block. One frame is enough for the log line, so such an update is not held back to wait
    // for its view.
    streamForBob(2000500, 1);
    rig.step();
    EXPECT_TRUE(logged("unknown views"));
}

TEST(StreamOrderOnABadLink, StreamsOvertakingCreationsLoseNothing) {
    NetRig rig;
    // Jitter well past the stream interval, so that streams often overtake the reliable channel.
    rig.server.setFaults({.delayMs = 150, .jitterMs = 120}, 21);
    Device& ann = rig.add("ann");
    Device& bob = rig.add("bob");
    ASSERT_TRUE(rig.enterRoom(ann));
    ASSERT_TRUE(rig.enterRoom(bob));
    // 30 a second is one stream every 33 ms, so 120 ms of jitter spans more than three of them.
    ann.net().setStreamRate(30);
    std::vector<int> ids;
    for (int i = 0; i < 20; ++i) {
        auto token = ann.net().instantiate("Token", {}, {});
        ids.push_back(token->getComponent<NetworkView>()->id());
        // Set before the next step, so the token has a value to stream from its first frame on.
        ann.probe(ids.back())->outgoing = {Value(i)};
        rig.step(3);
    }
    // One update per token is enough, as each token repeats its value at every stream write.
    ASSERT_TRUE(rig.stepUntil([&] {
        for (int id : ids)
            if (!bob.probe(id) || bob.probe(id)->incoming.empty()) return false;
        return true;
    }));
    // Streams that came ahead of their creation must have been held until it arrived; one given up
    // would have left this word in bob's log.
    EXPECT_FALSE(bob.app->log().contains("dropped"));
}

}  // namespace
}  // namespace test
