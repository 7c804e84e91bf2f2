/*
 * Gives a test several App instances in one process and a server that moves only when the test
 * steps it. NetContent writes templates and scenes to disk first, because each App gets that
 * folder through its options; makeDevice then builds the App with a listening NetProbe, and
 * NetRig::add gives it the server's connector. Probes turn callbacks and remote calls into strings
 * in `events` and stream reads into lists in `incoming`, which the tests compare with what they
 * expect.
 */
#pragma once

// Devices on one loopback room server, stepped frame by frame, with a probe behaviour that records
// room events, remote calls and stream updates.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/app.h"
#include "platform/content/type_registry.h"
#include "platform/net/loopback_server.h"
#include "platform/net/network_view.h"
#include "platform/net/room_callbacks.h"
#include "platform/net/service.h"
#include "platform/net/stream_observer.h"
#include "platform/net/stream_reader.h"
#include "platform/net/stream_writer.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace test {

class NetProbe : public platform::Behaviour,
                 public platform::net::RoomCallbacks,
                 public platform::net::StreamObserver {
public:
    // Entries stand in order of arrival, so `events.back()` is the latest. Nothing here clears the
    // list: a device that reconnects keeps its earlier entries.
    std::vector<std::string> events;
    // Written at every stream write while not empty.
    std::vector<platform::Value> outgoing;
    // One entry per readStream() call, even for an update without values, so the size counts
    // updates received, not values.
    std::vector<std::vector<platform::Value>> incoming;
    // Content settings: kept across scene loads on every device; a template network-instantiated
    // at the first frame.
    bool persistent = false;
    std::string spawnOnStart;
    // Set by a test: a networked scene load when another player enters.
    std::string loadOnEnter;

    void awake() override {
        // The flag is read here and nowhere else, so turning it on later changes nothing.
        // makeDevice marks its own listener object instead of using it.
        if (persistent) scene().dontDestroyOnLoad(gameObject());
    }
    void start() override {
        if (!spawnOnStart.empty()) app().network().instantiate(spawnOnStart, {}, {});
    }

    void onConnectedToMaster() override { events.push_back("connected"); }
    void onDisconnected(const std::string& reason) override { events.push_back("disconnected: " + reason); }
    void onJoinRandomFailed(const std::string&) override { events.push_back("join random failed"); }
    void onCreateRoomFailed(const std::string& reason) override {
        events.push_back("create failed: " + reason);
    }
    void onJoinByCodeFailed(const std::string& reason) override {
        events.push_back("join by code failed: " + reason);
    }
    void onCreatedRoom() override { events.push_back("created"); }
    void onJoinedRoom() override { events.push_back("joined"); }
    void onPlayerEnteredRoom(const platform::net::Player& p) override {
        events.push_back("entered " + p.nickName);
        if (!loadOnEnter.empty()) app().network().loadScene(loadOnEnter);
    }
    void onPlayerLeftRoom(const platform::net::Player& p) override { events.push_back("left " + p.nickName); }
    void onMasterClientSwitched(const platform::net::Player& p) override {
        events.push_back("master " + p.nickName);
    }
    void onLeftRoom() override { events.push_back("left room"); }
    void onLinkStruggling(bool struggling) override {
        events.push_back(struggling ? "struggling" : "heard again");
    }

    void writeStream(platform::net::StreamWriter& s) override {
        for (const auto& v : outgoing) s.write(v);
    }
    void readStream(platform::net::StreamReader& s) override {
        // Drains the reader, so the probe needs no agreed number of values; remaining() above zero
        // means that next() has one to give.
        std::vector<platform::Value> got;
        while (s.remaining() > 0) got.push_back(*s.next());
        incoming.push_back(std::move(got));
    }

    void Hit(int n) { events.push_back("Hit " + std::to_string(n)); }
    void Note(std::string text) { events.push_back("Note " + text); }
    // Records x and the number of ids, not the ids themselves. std::to_string prints six decimals:
    // x = 2 with three ids gives "Move 2.000000 3".
    void Move(platform::Vector3 to, std::vector<std::int32_t> ids) {
        events.push_back("Move " + std::to_string(to.x) + " " + std::to_string(ids.size()));
    }
    // The JSON in NetContent sets fields by these names, and the limits test sends "Hit" as an
    // operation name, so a rename here has to be made there too.
    static void describe(platform::TypeBuilder<NetProbe>& t) {
        t.field("persistent", &NetProbe::persistent)
            .field("spawnOnStart", &NetProbe::spawnOnStart)
            .remoteOperation("Hit", &NetProbe::Hit, platform::RemoteCaller::AnyPeer, {-1000, 1000})
            .remoteOperation("Note", &NetProbe::Note, platform::RemoteCaller::AnyPeer, {64})
            .remoteOperation("Move", &NetProbe::Move, platform::RemoteCaller::AnyPeer, {500},
                             {16, 0, 1 << 30});
    }
};

// A content folder with the test's templates and scenes; one per test process.
class NetContent {
public:
    // Has to run inside a test: outside one, current_test_info() is null and the folder name could
    // not be built. The process id keeps test processes that run side by side apart.
    NetContent() {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("ramparts-net-") + test->test_suite_name() + "-" + test->name() + "-" +
                           std::to_string(getpid());
        // Names of parameterised tests contain slashes, as in "Suite/0", which the path would take
        // for subfolders.
        for (char& c : name)
            if (c == '/') c = '_';
        root = std::filesystem::temp_directory_path() / name;
        // A process that died before its destructor ran may have left a folder of the same name;
        // its files must not mix with the new ones.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "templates");
        std::filesystem::create_directories(root / "scenes");
        write("templates/Token.json",
              R"({ "name": "Token", "components": [ { "type": "NetworkView" }, { "type": "NetProbe" } ] })");
        write("templates/Castle.json", R"({ "name": "Castle", "components": [
              { "type": "NetworkView" }, { "type": "NetProbe", "fields": { "persistent": true } } ] })");
        // This object has no NetworkView. It is here for its probe's start(), which instantiates
        // Castle, whose own probe is persistent and so outlives a scene load.
        write("scenes/Waiting.json", R"({ "objects": [ { "name": "Waiting room", "components": [
              { "type": "NetProbe", "fields": { "spawnOnStart": "Castle" } } ] } ] })");
        write("scenes/Lobby.json", R"({ "objects": [ { "name": "Lobby marker" } ] })");
        // The content fixes this view's id at 1, so `probe(1)` finds the Referee's probe on a
        // device that has loaded the scene.
        write("scenes/Arena.json", R"({ "objects": [ { "name": "Referee", "components": [
              { "type": "NetworkView", "fields": { "viewId": 1 } }, { "type": "NetProbe" } ] } ] })");
    }
    ~NetContent() {
        // The overload with an error code reports a failed removal instead of throwing, which in a
        // destructor would end the process.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    void write(const std::string& relative, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the file is complete on
        // return. It replaces a file of that name but creates no folders.
        std::ofstream(root / relative) << text;
    }

    std::filesystem::path root;
};

inline platform::App::Options netOptions(const std::filesystem::path& contentDir,
                                         std::string serverAddress = {}) {
    platform::App::Options o;
    o.contentDir = contentDir;
    o.serverAddress = std::move(serverAddress);
    // Templates name NetProbe as text, so the App needs the type registered under exactly that
    // name.
    o.registerTypes = [](platform::TypeRegistry& t) { t.add<NetProbe>("NetProbe"); };
    return o;
}

// One device: its App and a persistent probe that hears the room events.
struct Device {
    std::unique_ptr<platform::App> app;
    // Points into the App's scene and so is valid only while `app` and the Listener object live.
    // Moving a Device keeps it valid, as the App itself stays in place on the heap.
    NetProbe* listener = nullptr;

    platform::net::Service& net() { return app->network(); }
    std::vector<std::string>& events() { return listener->events; }
    // The probe on the copy of the object with that view id, or null.
    NetProbe* probe(int viewId) {
        platform::net::NetworkView* view = net().findView(viewId);
        return view ? view->gameObject().getComponent<NetProbe>() : nullptr;
    }
};

inline Device makeDevice(platform::App::Options options, std::string nick) {
    Device d;
    d.app = std::make_unique<platform::App>(std::move(options));
    auto& go = d.app->scene().createObject("Listener");
    // Without this a scene load would destroy the object and leave `listener` dangling.
    d.app->scene().dontDestroyOnLoad(go);
    d.listener = &go.addComponent<NetProbe>();
    d.net().setNickName(std::move(nick));
    return d;
}

class NetRig {
public:
    explicit NetRig(platform::net::ServerSettings settings = {}) : server(std::move(settings)) {}

    Device& add(std::string nick) {
        // Each Device has its own allocation, so references returned earlier stay valid when the
        // vector grows.
        devices.push_back(std::make_unique<Device>(makeDevice(netOptions(content.root), std::move(nick))));
        devices.back()->net().setConnector(server.connector());
        return *devices.back();
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // Devices tick in the order they were added, and the server advances after all of
            // them. 60 steps are one second, so `step(150)` is 2.5 s.
            for (auto& d : devices) d->app->tick(1.0 / 60.0);
            server.advance(1.0 / 60.0);
        }
    }
    // Steps until `done` holds; false if it does not within `maxFrames`.
    bool stepUntil(const std::function<bool()>& done, int maxFrames = 300) {
        // The check comes before the first step, so a condition that already holds costs no frame.
        // The default of 300 frames is 5 s of simulated time.
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }
    // Connects `d` and brings it into a room: the first creates a room of `maxPlayers`.
    bool enterRoom(Device& d, int maxPlayers = 2) {
        if (!d.net().connected()) {
            d.net().connect("1");
            if (!stepUntil([&] { return d.net().connected(); })) return false;
        }
        d.net().joinRandomRoom();
        // Either outcome ends the wait: in a room, or back at ConnectedToMaster with none found.
        // As the first check precedes any step, joinRandomRoom() itself must move the state off
        // ConnectedToMaster for the wait to mean anything.
        stepUntil([&] {
            return d.net().inRoom() || d.net().state() == platform::net::ClientState::ConnectedToMaster;
        });
        if (!d.net().inRoom()) d.net().createRoom({.maxPlayers = maxPlayers});
        return stepUntil([&] { return d.net().inRoom(); });
    }

    // Members are destroyed in reverse order: the apps first, then the server they are connected
    // to, and the content folder last.
    NetContent content;
    platform::net::LoopbackServer server;
    std::vector<std::unique_ptr<Device>> devices;
};

}  // namespace test
