/*
 * Checks who may call what over the network, and with which arguments. Guarded declares operations
 * with a permitted caller and value ranges, and records the ones that run. The tests send calls in
 * two ways: through rpc(), where the sender's own checks apply, and as raw bytes put on a
 * connection, which leaves the receiver to refuse them. Gate does the same job for instantiations,
 * as the master client's yes or no to what other players create. The last test checks the value
 * ranges on their own, without a network.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "net_rig.h"
#include "platform/core/value_range.h"
#include "platform/net/message_codec.h"

namespace test {
namespace {

using platform::Quaternion;
using platform::RemoteCaller;
using platform::Value;
using platform::Vector3;
using platform::net::NetworkView;
using platform::net::RpcTarget;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Operations with every kind of declaration, recording what ran.
class Guarded : public platform::Behaviour {
public:
    // The tests read this to tell a refused call, which leaves no entry, from one that ran.
    std::vector<std::string> calls;

    void Claim(int slot) { calls.push_back("Claim " + std::to_string(slot)); }
    void Decide(bool yes) { calls.push_back(yes ? "Decide yes" : "Decide no"); }
    void Aim(Vector3, Quaternion) { calls.push_back("Aim"); }
    void Speed(float) { calls.push_back("Speed"); }
    void Say(std::string text) { calls.push_back("Say " + text); }
    void Pick(std::vector<std::int32_t> ids) { calls.push_back("Pick " + std::to_string(ids.size())); }
    void Reset() { calls.push_back("Reset"); }

    // The braces after the caller bound the arguments in order. Claim takes 0 to 15 and Speed 0 to
    // 10, both ends included. Aim allows coordinates up to 100 either way and adds no numbers for
    // the rotation. Say takes at most 8 bytes, and Pick at most 4 ints, each from 0 to 9. Reset is
    // a plain operation, so no remote caller can reach it. The expected log texts in the tests
    // repeat these numbers and must change with them.
    static void describe(platform::TypeBuilder<Guarded>& t) {
        t.remoteOperation("Claim", &Guarded::Claim, RemoteCaller::Owner, {0, 15})
            .remoteOperation("Decide", &Guarded::Decide, RemoteCaller::MasterClient, {})
            .remoteOperation("Aim", &Guarded::Aim, RemoteCaller::AnyPeer, {100}, {})
            .remoteOperation("Speed", &Guarded::Speed, RemoteCaller::AnyPeer, {0, 10})
            .remoteOperation("Say", &Guarded::Say, RemoteCaller::AnyPeer, {8})
            .remoteOperation("Pick", &Guarded::Pick, RemoteCaller::AnyPeer, {4, 0, 9})
            .operation("Reset", &Guarded::Reset);
    }
};

// The master client's gatekeeper: lets other players instantiate only the templates listed.
class Gate : public platform::Behaviour, public platform::net::RoomCallbacks {
public:
    std::set<std::string> allowed;
    std::vector<std::string> asked;
    // Notes the request before judging it, so refused ones are listed too. Returning false makes
    // the master client destroy the object on every device.
    bool allowInstantiation(const platform::net::InstantiationRequest& r) override {
        asked.push_back(r.templateName + " by " + std::to_string(r.actor));
        return allowed.count(r.templateName) > 0;
    }
};

platform::App::Options guardedOptions(const std::filesystem::path& content) {
    platform::App::Options o = netOptions(content);
    // This assignment replaces any registration that netOptions made, so NetProbe has to be named
    // here as well.
    o.registerTypes = [](platform::TypeRegistry& t) {
        t.add<NetProbe>("NetProbe");
        t.add<Guarded>("Guarded");
        t.add<Gate>("Gate");
    };
    return o;
}

// Stands in for rig.add() where a device needs the extra types. The rig owns the Device through a
// unique_ptr, so the returned reference stays valid when more devices are added.
Device& addDevice(NetRig& rig, std::string nick) {
    rig.devices.push_back(
        std::make_unique<Device>(makeDevice(guardedOptions(rig.content.root), std::move(nick))));
    rig.devices.back()->net().setConnector(rig.server.connector());
    return *rig.devices.back();
}

// Encodes a call by hand, so it skips the checks rpc() makes before sending. The actor is left at
// 0 because the receiver goes by the connection: a raw message sent from bob's with actor 0 is
// seen as coming from actor 2.
std::vector<std::uint8_t> callBytes(int viewId, const char* operation, std::vector<Value> args,
                                    RpcTarget target = RpcTarget::Others) {
    // Rooms are numbered from 1 and every test here plays in the first.
    return platform::net::encode(platform::net::Rpc{.roomId = 1,
                                                    .actor = 0,
                                                    .target = target,
                                                    .viewId = viewId,
                                                    .operation = operation,
                                                    .args = std::move(args)})
        .bytes;
}

// ann (master client, connection 0) and bob (connection 1) in a room of three, each with a guarded
// object of their own.
class NetPermission : public ::testing::Test {
protected:
    void SetUp() override {
        // The template must be on disk before either player instantiates it.
        rig.content.write("templates/Guarded.json", R"({ "name": "Guarded", "components": [
              { "type": "NetworkView" }, { "type": "Guarded" } ] })");
        // Two players take part from the start; the third place is for the one who joins late in
        // the instantiation test.
        ASSERT_TRUE(rig.enterRoom(ann, 3));
        ASSERT_TRUE(rig.enterRoom(bob));
        annsId = ann.net().instantiate("Guarded", {}, {})->getComponent<NetworkView>()->id();
        bobsId = bob.net().instantiate("Guarded", {}, {})->getComponent<NetworkView>()->id();
        // Both copies must exist on both devices, because guarded() does not check for a missing
        // view.
        ASSERT_TRUE(rig.stepUntil([&] { return ann.net().findView(bobsId) && bob.net().findView(annsId); }));
    }
    // Gives this device's own copy, so the same id on ann and on bob leads to two separate call
    // records. The view must exist on that device.
    Guarded& guarded(Device& d, int viewId) {
        return *d.net().findView(viewId)->gameObject().getComponent<Guarded>();
    }

    NetRig rig;
    Device& ann = addDevice(rig, "ann");
    Device& bob = addDevice(rig, "bob");
    int annsId = 0;
    int bobsId = 0;
};

TEST_F(NetPermission, ReceiverRefusesWhatTheDeclarationDoesNotAllowWithOneLogLine) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;  // from bob, to ann's object
        const char* logged;
    };
    // The first four cases fail on the caller or the operation, the others on the arguments. An
    // int is accepted where a float is declared, so -1 for Speed is refused for its range and not
    // for its type. Each bad value breaks one rule: 101 passes the extent of 100, and in the ids 1
    // and 12 only 12 is above 9.
    std::vector<Case> cases = {
        {"owner-only call from another", callBytes(annsId, "Claim", {Value(3)}), "only the owner"},
        {"master-only call from a client", callBytes(annsId, "Decide", {Value(true)}),
         "only the master client"},
        {"operation not declared remote", callBytes(annsId, "Reset", {}), "not declared callable remotely"},
        {"no such operation", callBytes(annsId, "Vanish", {}), "has no such operation"},
        {"too few arguments", callBytes(annsId, "Aim", {Value(Vector3{})}), "expects 2 arguments, got 1"},
        {"wrong type", callBytes(annsId, "Speed", {Value("fast")}), "should be float, got text"},
        {"float above its range", callBytes(annsId, "Speed", {Value(10.5f)}), "outside 0 to 10"},
        {"int for a float, out of range", callBytes(annsId, "Speed", {Value(-1)}), "outside 0 to 10"},
        {"vector out of its extent",
         callBytes(annsId, "Aim", {Value(Vector3{0, 101, 0}), Value(Quaternion{})}), "coordinate 101"},
        {"rotation of no unit length",
         callBytes(annsId, "Aim", {Value(Vector3{}), Value(Quaternion{0, 0, 0, 3})}), "length 3"},
        {"text too long", callBytes(annsId, "Say", {Value("ninebytes")}), "9 bytes of text, at most 8"},
        {"too many ids", callBytes(annsId, "Pick", {Value(std::vector<std::int32_t>{1, 2, 3, 4, 5})}),
         "5 ints, at most 4"},
        {"id out of range", callBytes(annsId, "Pick", {Value(std::vector<std::int32_t>{1, 12})}),
         "holding 12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so that the count below covers this case alone.
        ann.app->log().clear();
        rig.server.sendFromClient(1, c.bytes);
        rig.step(2);
        // Exactly one line: a refusal is logged once, and nothing further down the line complains
        // again. It must be an ASSERT, since the next check reads the first line.
        ASSERT_EQ(ann.app->log().lines().size(), 1u);
        EXPECT_NE(ann.app->log().lines()[0].find(c.logged), std::string::npos) << ann.app->log().lines()[0];
    }
    // Checked once after the loop, as the record keeps anything that slipped through in any case.
    EXPECT_THAT(guarded(ann, annsId).calls, IsEmpty());

    // Within the declaration, the same calls run.
    rig.server.sendFromClient(1, callBytes(annsId, "Speed", {Value(4)}));
    // Zero and 9 are the two ends of the allowed range, and both are accepted.
    rig.server.sendFromClient(1, callBytes(annsId, "Pick", {Value(std::vector<std::int32_t>{0, 9})}));
    rig.server.sendFromClient(1, callBytes(bobsId, "Claim", {Value(15)}));
    // Sent on ann's connection: she does not own this object, but Decide asks for the master
    // client and not for the owner. The target is Others, so it runs on bob's copy and not on
    // hers.
    rig.server.sendFromClient(0, callBytes(bobsId, "Decide", {Value(true)}));
    rig.step(2);
    EXPECT_THAT(guarded(ann, annsId).calls, ElementsAre("Speed", "Pick 2"));
    EXPECT_THAT(guarded(ann, bobsId).calls, ElementsAre("Claim 15"));
    EXPECT_THAT(guarded(bob, bobsId).calls, ElementsAre("Decide yes"));
}

TEST_F(NetPermission, SenderRefusesACallItsReceiversWouldRefuseAndSendsNothing) {
    // The target All would normally run the call here at once, but a refused call must not run
    // locally either.
    bob.net().findView(annsId)->rpc("Claim", RpcTarget::All, {Value(1)});
    bob.net().findView(annsId)->rpc("Speed", RpcTarget::Others, {Value(11.0f)});
    EXPECT_TRUE(bob.app->log().contains("only the owner may call it; not sent"));
    EXPECT_TRUE(bob.app->log().contains("outside 0 to 10; not sent"));
    EXPECT_THAT(guarded(bob, annsId).calls, IsEmpty());
    // Ann would log a refusal if either call reached her, so an empty log after three frames shows
    // that nothing was sent.
    ann.app->log().clear();
    rig.step(3);
    EXPECT_THAT(ann.app->log().lines(), IsEmpty());

    // The owner's own call to all runs here at once and there.
    ann.net().findView(annsId)->rpc("Claim", RpcTarget::All, {Value(2)});
    // Checked before any step, so this entry can only come from inside the rpc() call.
    EXPECT_THAT(guarded(ann, annsId).calls, ElementsAre("Claim 2"));
    rig.step(3);
    EXPECT_THAT(guarded(bob, annsId).calls, ElementsAre("Claim 2"));
}

TEST_F(NetPermission, MasterClientRefusesAnInstantiationAndItVanishesOnEveryDevice) {
    // Only ann, the master client, has a gate.
    Gate& gate = ann.app->scene().createObject("Gate").addComponent<Gate>();
    // "Nowhere" passes the gate but names no template: the master client cannot build it.
    gate.allowed = {"Token", "Nowhere"};
    // Guarded is not on the allowed list, yet ann's own is not put to the gate.
    auto ownToken = ann.net().instantiate("Guarded", {}, {});
    auto token = bob.net().instantiate("Token", {}, {});
    // Bob's device builds its copy at once; the master client's refusal takes it away later.
    auto guardedCopy = bob.net().instantiate("Guarded", {}, {});
    // Raw, since bob's own device would not build what it has no template for.
    rig.server.sendFromClient(1, platform::net::encode(platform::net::Instantiate{.roomId = 1,
                                                                                  .actor = 0,
                                                                                  .viewId = bobsId + 50,
                                                                                  .templateName = "Nowhere",
                                                                                  .position = {},
                                                                                  .rotation = {},
                                                                                  .group = 0})
                                     .bytes);
    ASSERT_TRUE(token && guardedCopy && ownToken);
    // Both ids are read before stepping, because the refused object will be gone afterwards.
    int tokenId = token->getComponent<NetworkView>()->id();
    int refusedId = guardedCopy->getComponent<NetworkView>()->id();
    rig.step(4);

    // Asked once for each of the other player's, never for the master's own (the raw one went
    // ahead of bob's queue).
    EXPECT_THAT(gate.asked, ElementsAre("Nowhere by 2", "Token by 2", "Guarded by 2"));
    EXPECT_NE(ann.net().findView(tokenId), nullptr);
    EXPECT_NE(bob.net().findView(tokenId), nullptr);
    EXPECT_EQ(ann.net().findView(refusedId), nullptr);
    EXPECT_EQ(bob.net().findView(refusedId), nullptr);
    // The handle itself turns false once the object is destroyed, so code that kept it can tell.
    EXPECT_FALSE(guardedCopy);
    EXPECT_TRUE(ann.app->log().contains("\"Guarded\" (view " + std::to_string(refusedId) +
                                        ") by actor 2 was refused by the master client"));
    // A permitted object that the master client cannot build is removed too, with a log line that
    // tells it apart from a refusal.
    EXPECT_TRUE(ann.app->log().contains("\"Nowhere\" (view " + std::to_string(bobsId + 50) +
                                        ") by actor 2 could not be built on the master client"));
    // Bob sees a refusal as an ordinary destroy by actor 1, the master client.
    EXPECT_TRUE(bob.app->log().contains("was destroyed by actor 1"));

    // A player who joins later is built only what the others kept.
    Device& cat = addDevice(rig, "cat");
    ASSERT_TRUE(rig.enterRoom(cat));
    ASSERT_TRUE(rig.stepUntil([&] { return cat.net().findView(tokenId) != nullptr; }));
    // The token is in by now; two more frames give a wrongly kept object time to arrive as well.
    rig.step(2);
    EXPECT_EQ(cat.net().findView(refusedId), nullptr);
    EXPECT_EQ(cat.net().findView(bobsId + 50), nullptr);
    EXPECT_FALSE(cat.app->log().contains("Nowhere"));
}

TEST(ValueRange, ChecksTypeBoundsAndFiniteness) {
    const float inf = std::numeric_limits<float>::infinity();
    using platform::ValueRange;
    struct Case {
        ValueRange range;
        Value value;
        bool ok;
    };
    // Bounds are inclusive. A float range takes an int, but an int range refuses even 1.0. NaN is
    // refused between minus and plus infinity, so being finite is a rule of its own. An extent of
    // 5 covers -5 to 5 on each axis, a rotation of length zero is refused, and an empty array fits
    // any maximum length.
    std::vector<Case> cases = {
        {ValueRange::ints(-2, 2), Value(-2), true},
        {ValueRange::ints(-2, 2), Value(3), false},
        {ValueRange::ints(-2, 2), Value(1.0f), false},
        {ValueRange::floats(0, 1), Value(1), true},
        {ValueRange::floats(0, 1), Value(inf), false},
        {ValueRange::floats(-inf, inf), Value(std::nanf("")), false},
        {ValueRange::vectors(5), Value(Vector3{-5, 5, 0}), true},
        {ValueRange::vectors(5), Value(Vector3{0, 0, -inf}), false},
        {ValueRange::rotations(), Value(Quaternion::euler(10, 20, 30)), true},
        {ValueRange::rotations(), Value(Quaternion{0, 0, 0, 0}), false},
        {ValueRange::texts(3), Value("abc"), true},
        {ValueRange::intArrays(2, 0, 0), Value(std::vector<std::int32_t>{}), true},
        {ValueRange::bools(), Value(platform::Color{}), false},
    };
    // check() returns the complaint as text, and empty text means the value is accepted.
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(cases[i].range.check(cases[i].value).empty(), cases[i].ok)
            << i << ": " << cases[i].range.check(cases[i].value);
}

}  // namespace
}  // namespace test
