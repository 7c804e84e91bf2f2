// Two-player rooms one room server core sustains at the duel's rates, over real sockets on
// 127.0.0.1, beside a bare ENet forwarder driven by the same load. Each player sends 30 reliable
// calls a second to the other and 3 stream updates a second: the master client's carries 100 units
// (four datagrams), the other player's one small view. Sustained means the 99th percentile of the
// forward delay (a sender's send to the other player's receipt) under 20 ms and every call and
// stream datagram arriving. The relay's thread is pinned to one core (the affinity taskset sets);
// the clients run on the other cores.
//
// Measured 2026-12-25 on 15 cores shared with other builds (load average 77-112): 118 rooms for the
// room server, 137 for the bare forwarder, both limited by a few lost stream datagrams rather than
// by delay or by the relay core (under half busy). docs/protocol.md keeps the figure beside
// --max-peers; measure again on a quiet machine before sizing a deployment from it.

#include <benchmark/benchmark.h>
#include <enet/enet.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/net/enet_server.h"
#include "platform/net/message_codec.h"

namespace {

using namespace platform;
using namespace platform::net;
using Clock = std::chrono::steady_clock;

constexpr double callsPerSecond = 30;
constexpr double streamsPerSecond = 3;
constexpr int unitsStreamed = 100;
// Load runs during the warm-up too, and its messages count for loss, but their delays are not
// recorded.
constexpr double warmupSeconds = 1;
constexpr double measuredSeconds = 3;
// After the load ends the clients only receive for this long, so messages still under way are not
// taken for lost.
constexpr double drainSeconds = 0.5;
constexpr double p99LimitMs = 20;
// ENet's peer ids stop at 4095; two connections a room.
constexpr int mostRooms = 2000;
// Each thread drives an ENet host of its own; a trial with fewer rooms than this starts fewer
// threads.
constexpr int clientThreads = 6;

// The first message a forwarder's client sends: its pair's number.
constexpr std::uint8_t pairRequest = 0xFF;
// The forwarder's one-byte answer to both players once their pair is complete.
constexpr std::uint8_t pairReady = 0xFE;

void pin(std::thread& thread, const std::vector<int>& cores) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int c : cores) CPU_SET(c, &set);
    pthread_setaffinity_np(thread.native_handle(), sizeof set, &set);
}

// Asks for the process's own affinity, so a run limited by taskset uses only the cores it was
// given. The numbers come in ascending order, and runTrial() takes the last for the relay.
std::vector<int> usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    std::vector<int> cores;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &set)) cores.push_back(c);
    return cores;
}

// The first figure in the file is the one-minute average; the result is 0 where the file cannot be
// read.
double loadAverage() {
    std::ifstream in("/proc/loadavg");
    double one = 0;
    in >> one;
    return one;
}

// What runs on the pinned core.
class Relay {
public:
    virtual ~Relay() = default;
    virtual std::uint16_t port() const = 0;
    // Handles what arrives within a few milliseconds.
    virtual void serviceOnce() = 0;
    // Decides the handshake ClientShare plays: hello and rooms, or the five-byte pair request.
    virtual bool speaksRoomProtocol() const = 0;
};

class RoomServerRelay final : public Relay {
public:
    // The limits fit the trial exactly: 50 rooms allow 100 connections. Port 0 lets the system
    // choose, and clients learn the result from port().
    explicit RoomServerRelay(int rooms) {
        ServerSettings settings;
        settings.maxRooms = rooms;
        settings.maxPeers = 2 * rooms;
        // Every player of the bench comes from 127.0.0.1.
        settings.maxPeersPerAddress = 2 * rooms;
        std::string error;
        server = EnetServer::open(
            "127.0.0.1", 0, settings, [](std::string_view) {}, error);
        if (!server) std::fprintf(stderr, "room server: %s\n", error.c_str());
    }
    std::uint16_t port() const override { return server ? server->port() : 0; }
    // As the server's executable does.
    void serviceOnce() override { server->service(10); }
    bool speaksRoomProtocol() const override { return true; }

private:
    std::unique_ptr<EnetServer> server;
};

// Relays every packet, as it came, to the other connection of its pair; nothing else.
class BareForwarder final : public Relay {
public:
    explicit BareForwarder(int rooms) {
        enet_initialize();
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = 0;
        // Two connections a room and one spare; the two zeros leave ENet's bandwidth unlimited.
        host = enet_host_create(&address, std::size_t(2 * rooms + 1), channelCount, 0, 0);
        if (host) host->maximumPacketSize = limits::messageBytes;
    }
    ~BareForwarder() override {
        if (host) enet_host_destroy(host);
        enet_deinitialize();
    }
    std::uint16_t port() const override { return host ? host->address.port : 0; }
    // Waits up to 10 ms for a first event, then takes whatever else is there without waiting. The
    // flush sends the forwarded packets now instead of leaving them for the next round, which
    // would add to the measured delay.
    void serviceOnce() override {
        ENetEvent event;
        int got = enet_host_service(host, &event, 10);
        while (got > 0) {
            handle(event);
            got = enet_host_service(host, &event, 0);
        }
        enet_host_flush(host);
    }
    bool speaksRoomProtocol() const override { return false; }

private:
    void handle(ENetEvent& event) {
        if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
            auto it = partners.find(event.peer);
            if (it != partners.end()) {
                // The one left behind keeps an entry without a partner, so nothing more is sent to
                // the connection that has gone.
                if (it->second) partners[it->second] = nullptr;
                partners.erase(it);
            }
            return;
        }
        if (event.type != ENET_EVENT_TYPE_RECEIVE) return;
        auto it = partners.find(event.peer);
        if (it != partners.end() && it->second) {
            // A successful send hands the packet to ENet, which frees it; only a refused one is
            // still ours to destroy. That is why this branch returns before the destroy at the
            // end.
            if (enet_peer_send(it->second, event.channelID, event.packet) != 0)
                enet_packet_destroy(event.packet);
            return;
        }
        const std::uint8_t* data = event.packet->data;
        if (event.packet->dataLength == 5 && data[0] == pairRequest) {
            std::uint32_t key = 0;
            // The key travels low byte first: 300 arrives as 44, 1, 0, 0.
            for (int i = 0; i < 4; ++i) key |= std::uint32_t(data[1 + i]) << (8 * i);
            auto waiting = lonely.find(key);
            // The first to name a key waits in `lonely`; the second is linked with it in both
            // directions, and both are told. Each gets a packet of its own, since a send takes the
            // packet over.
            if (waiting == lonely.end()) {
                lonely[key] = event.peer;
                partners[event.peer] = nullptr;
            } else {
                partners[event.peer] = waiting->second;
                partners[waiting->second] = event.peer;
                for (ENetPeer* p : {event.peer, waiting->second})
                    enet_peer_send(p, 0, enet_packet_create(&pairReady, 1, ENET_PACKET_FLAG_RELIABLE));
                lonely.erase(waiting);
            }
        }
        enet_packet_destroy(event.packet);
    }

    ENetHost* host = nullptr;
    // Maps each connection to the other of its pair; null while it waits for a partner or after
    // the partner has left.
    std::unordered_map<ENetPeer*, ENetPeer*> partners;
    // Connections still waiting for their second player, by pair number.
    std::unordered_map<std::uint32_t, ENetPeer*> lonely;
};

// One share's counts. Only that share's thread writes them during a run, and runTrial() reads them
// after joining it, so they need no lock.
struct Tally {
    std::uint64_t callsSent = 0;
    std::uint64_t callsReceived = 0;
    std::uint64_t streamsSent = 0;
    std::uint64_t streamsReceived = 0;
    std::vector<std::int32_t> delaysUs;
    bool setUp = true;
};

// What every trial's threads share: when the load starts and stops, in microseconds from `epoch`.
struct Schedule {
    // Senders and receivers measure from this same instant, so a delay is a plain difference.
    // Messages carry the time as 32-bit microseconds, which lasts about 35 minutes, far beyond one
    // trial.
    Clock::time_point epoch = Clock::now();
    std::atomic<int> creatorsReady{0};
    std::atomic<int> everyoneReady{0};
    // Negative until runTrial() releases the load; every share then works from the same start.
    std::atomic<std::int64_t> loadStartUs{-1};
    std::int64_t nowUs() const {
        return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - epoch).count();
    }
};

// Some of the trial's players, on one ENet host driven by one thread.
class ClientShare {
public:
    ClientShare(const Relay& relay, int firstRoom, int rooms, Schedule& schedule)
        : room(relay.speaksRoomProtocol()), firstRoom(firstRoom), rooms(rooms), schedule(schedule) {
        enet_initialize();
        host = enet_host_create(nullptr, std::size_t(2 * rooms), channelCount, 0, 0);
        host->maximumPacketSize = limits::messageBytes;
        enet_address_set_host_ip(&server, "127.0.0.1");
        server.port = relay.port();
        players.resize(std::size_t(2 * rooms));
        // The first half of the players are masters, the second half joiners, and players i and i
        // + rooms share a pair number. With firstRoom 10 and 5 rooms, players 2 and 7 both get 12.
        for (int i = 0; i < 2 * rooms; ++i) {
            Player& p = players[std::size_t(i)];
            p.index = 2 * firstRoom + i;
            p.master = i < rooms;
            p.pairKey = std::uint32_t(firstRoom + i % rooms);
            // Spread over the interval, as players' clocks would be.
            p.nextCallUs = std::int64_t(1e6 / callsPerSecond * ((p.index * 7919) % 1000) / 1000.0);
            // Until run() adds the start time this is only an offset. Index 1 gives 104729 % 1000
            // = 729, so its first stream is due 243 ms into the load.
            p.nextStreamUs = std::int64_t(1e6 / streamsPerSecond * ((p.index * 104729) % 1000) / 1000.0);
        }
    }
    ~ClientShare() {
        // Disconnects without waiting for an answer, as the host is destroyed right after. A
        // player whose connection was already lost has a null peer.
        for (Player& p : players)
            if (p.peer) enet_peer_disconnect_now(p.peer, 0);
        enet_host_destroy(host);
        enet_deinitialize();
    }

    // Plays the whole trial for this share: connect the masters, wait for all shares, connect the
    // joiners, wait for the start, send, drain. A missed deadline marks the set-up as failed, but
    // the share still reports to the counters, so the others are not held up by it.
    void run(int shares, std::int64_t setUpDeadlineUs) {
        // Creators first, so that every joiner finds a room waiting.
        connect(true);
        if (!serviceUntil([&] { return placedCount == rooms; }, setUpDeadlineUs)) tally.setUp = false;
        schedule.creatorsReady.fetch_add(1);
        // Keeps servicing ENet while it waits for the other shares; a plain sleep would leave the
        // connections unanswered.
        serviceUntil([&] { return schedule.creatorsReady.load() == shares; }, setUpDeadlineUs);
        connect(false);
        if (!serviceUntil([&] { return readyCount == 2 * rooms; }, setUpDeadlineUs)) tally.setUp = false;
        schedule.everyoneReady.fetch_add(1);
        serviceUntil([&] { return schedule.loadStartUs.load() >= 0; }, setUpDeadlineUs + 5000000);
        std::int64_t start = schedule.loadStartUs.load();
        if (start < 0) {
            tally.setUp = false;
            return;
        }
        for (Player& p : players) {
            p.nextCallUs += start;
            p.nextStreamUs += start;
        }
        // With the constants above, delays are recorded for messages sent from 1 s to 4 s after
        // the start, and the loop ends at 4.5 s.
        measureFromUs = start + std::int64_t(warmupSeconds * 1e6);
        loadEndUs = measureFromUs + std::int64_t(measuredSeconds * 1e6);
        std::int64_t stopUs = loadEndUs + std::int64_t(drainSeconds * 1e6);
        for (std::int64_t now = schedule.nowUs(); now < stopUs; now = schedule.nowUs()) {
            if (now < loadEndUs)
                for (Player& p : players) sendDue(p, now);
            // Sends what is queued before the wait for incoming packets begins.
            enet_host_flush(host);
            service(1);
        }
    }

    const Tally& result() const { return tally; }

private:
    struct Player {
        ENetPeer* peer = nullptr;
        int index = 0;
        bool master = false;
        bool ready = false;
        std::uint32_t pairKey = 0;
        std::uint32_t roomId = 0;
        std::int32_t seq = 0;
        std::int64_t nextCallUs = 0;
        std::int64_t nextStreamUs = 0;
    };

    void connect(bool masters) {
        for (Player& p : players) {
            if (p.master != masters) continue;
            p.peer = enet_host_connect(host, &server, channelCount, 0);
            // ENet keeps this raw pointer, so `players` must not be resized after the constructor.
            if (p.peer) p.peer->data = &p;
        }
    }

    template <class Done>
    bool serviceUntil(Done done, std::int64_t deadlineUs) {
        // The condition comes before the clock: one that already holds succeeds even past the
        // deadline.
        while (!done()) {
            if (schedule.nowUs() > deadlineUs) return false;
            service(1);
        }
        return true;
    }

    void service(int timeoutMs) {
        ENetEvent event;
        int got = enet_host_service(host, &event, enet_uint32(timeoutMs));
        while (got > 0) {
            handle(event);
            got = enet_host_service(host, &event, 0);
        }
    }

    void send(Player& p, const Message& m, Channel channel) {
        Encoded e = encode(m);
        // A stream datagram can be larger than one ENet packet on the wire. Without the fragment
        // flag ENet would send its pieces reliably, and the load would no longer be the duel's.
        enet_uint32 flags =
            channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT;
        ENetPacket* packet = enet_packet_create(e.bytes.data(), e.bytes.size(), flags);
        if (enet_peer_send(p.peer, std::uint8_t(channel), packet) != 0) enet_packet_destroy(packet);
    }

    void handle(ENetEvent& event) {
        auto* p = static_cast<Player*>(event.peer->data);
        if (!p) return;
        if (event.type == ENET_EVENT_TYPE_CONNECT) {
            // A forwarder's pair is made once both have asked.
            if (!room && p->master) ++placedCount;
            if (room) {
                send(*p, Hello{.protocol = protocolVersion, .gameVersion = "1", .nickName = "bench"},
                     Channel::Reliable);
            } else {
                std::uint8_t request[5] = {pairRequest};
                // The same byte order that BareForwarder::handle() reads.
                for (int i = 0; i < 4; ++i) request[1 + i] = std::uint8_t(p->pairKey >> (8 * i));
                enet_peer_send(p->peer, 0, enet_packet_create(request, 5, ENET_PACKET_FLAG_RELIABLE));
            }
            return;
        }
        if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
            // Cleared so that sendDue() and the destructor leave this connection alone.
            p->peer = nullptr;
            // Losing a player before it was ready spoils the set-up. A loss during the load shows
            // instead as messages that never arrive.
            tally.setUp = tally.setUp && p->ready;
            return;
        }
        if (event.type != ENET_EVENT_TYPE_RECEIVE) return;
        std::span<const std::uint8_t> bytes(event.packet->data, event.packet->dataLength);
        if (!room && bytes.size() == 1 && bytes[0] == pairReady) {
            becomeReady(*p);
        } else {
            Decoded d = decode(bytes);
            if (d.message) take(*p, *d.message);
        }
        enet_packet_destroy(event.packet);
    }

    void becomeReady(Player& p) {
        // A repeated notice must not count the same player twice, as run() waits for an exact
        // number.
        if (p.ready) return;
        p.ready = true;
        ++readyCount;
    }

    // The room server's path: Welcome, then a room made or a random one joined, then Joined, which
    // makes the player ready. Random joining ignores pair numbers, so the two players of a room
    // may belong to different threads.
    void take(Player& p, const Message& m) {
        if (std::holds_alternative<Welcome>(m)) {
            if (p.master)
                send(p, CreateRoom{.maxPlayers = 2}, Channel::Reliable);
            else
                send(p, JoinRandom{}, Channel::Reliable);
        } else if (const auto* failed = std::get_if<JoinRandomFailed>(&m)) {
            (void)failed;
            // Asks again at once; run()'s deadline bounds how long this can go on.
            send(p, JoinRandom{}, Channel::Reliable);
        } else if (const auto* joined = std::get_if<Joined>(&m)) {
            // A forwarder's players never get here and send with room 0.
            p.roomId = joined->roomId;
            if (p.master) ++placedCount;
            becomeReady(p);
        } else if (const auto* rpc = std::get_if<Rpc>(&m)) {
            // The third argument is the send time that sendDue() put there.
            if (rpc->args.size() == 3 && arrived(rpc->args[2])) ++tally.callsReceived;
        } else if (const auto* stream = std::get_if<Stream>(&m)) {
            if (!stream->updates.empty() && stream->updates[0].values.size() >= 3)
                if (arrived(stream->updates[0].values[2])) ++tally.streamsReceived;
        }
    }

    // Says whether a message counts as received, and records its delay if it was sent in the
    // measured window. If the load started at 2 s, a call sent at 2.9 s counts but adds no delay,
    // because the window opens at 3 s.
    bool arrived(const Value& sentAt) {
        if (sentAt.type() != ValueType::Int) return false;
        std::int64_t sent = sentAt.as<std::int32_t>();
        if (sent >= measureFromUs && sent < loadEndUs)
            tally.delaysUs.push_back(std::int32_t(schedule.nowUs() - sent));
        return true;
    }

    void sendDue(Player& p, std::int64_t now) {
        if (!p.peer || !p.ready) return;
        // A late pass catches up, so the average rate holds. With a call due at 100,000 us and the
        // time at 170,000, three go out, for 100,000, 133,333 and 166,666.
        while (p.nextCallUs <= now) {
            p.nextCallUs += std::int64_t(1e6 / callsPerSecond);
            // Stamped with the moment of sending, not the moment it was due, so a slow client
            // thread does not lengthen the delay at this end.
            send(p,
                 Rpc{.roomId = p.roomId,
                     .actor = 0,
                     .target = RpcTarget::Others,
                     .viewId = 1000001,
                     .operation = "Hit",
                     .args = {Value(std::int32_t(p.index)), Value(p.seq++),
                              Value(std::int32_t(schedule.nowUs()))}},
                 Channel::Reliable);
            // Counted even if ENet refused the packet, so a refused send shows up as a lost one.
            ++tally.callsSent;
        }
        while (p.nextStreamUs <= now) {
            p.nextStreamUs += std::int64_t(1e6 / streamsPerSecond);
            sendStream(p);
        }
    }

    // The first update of every datagram leads with the sender, a number and the send time.
    void sendStream(Player& p) {
        // Puts three values in front of the unit's own, which places the send time at index 2,
        // where take() looks for it.
        auto stamp = [&](std::vector<Value> values) {
            values.insert(values.begin(), {Value(std::int32_t(p.index)), Value(p.seq++),
                                           Value(std::int32_t(schedule.nowUs()))});
            return values;
        };
        if (!p.master) {
            send(p,
                 Stream{
                     .roomId = p.roomId, .actor = 0, .updates = {{2000001, stamp({Value(std::int32_t(3))})}}},
                 Channel::Sequenced);
            ++tally.streamsSent;
            return;
        }
        // 25 units a datagram. unitsStreamed has to stay a multiple of 4, or the remainder would
        // not be sent.
        constexpr int perDatagram = unitsStreamed / 4;
        for (int part = 0; part < 4; ++part) {
            Stream s{.roomId = p.roomId, .actor = 0, .updates = {}};
            for (int i = 0; i < perDatagram; ++i) {
                std::vector<Value> unit = {Value(87.5f), Value(Vector3{12.5f, 0, -40.25f}),
                                           Value(Quaternion{0, 0.3826834f, 0, 0.9238795f}), Value(i % 2 == 0),
                                           Value(Vector3{0, 4.5f, 11})};
                // Only the first update is stamped, so a datagram counts once however many units
                // it holds. View ids run on across the parts: part 2, unit 3 is 1000054.
                s.updates.push_back(
                    {1000001 + part * perDatagram + i, i == 0 ? stamp(std::move(unit)) : unit});
            }
            send(p, s, Channel::Sequenced);
            ++tally.streamsSent;
        }
    }

    bool room;
    int firstRoom;
    int rooms;
    // Owned by runTrial(), which declares it before the clients so that it outlives them.
    Schedule& schedule;
    ENetHost* host = nullptr;
    ENetAddress server{};
    std::vector<Player> players;
    // Masters in a room (or connected, for the forwarder), and players ready for the load.
    int placedCount = 0;
    int readyCount = 0;
    std::int64_t measureFromUs = 0;
    std::int64_t loadEndUs = 0;
    Tally tally;
};

struct Trial {
    bool setUp = false;
    std::uint64_t sent = 0;
    std::uint64_t callsLost = 0;
    std::uint64_t streamsLost = 0;
    double p99Ms = 0;
    // Share of the relay's core it kept busy.
    double relayBusy = 0;
    // A single lost message fails the trial, however short the delays were.
    bool sustained() const { return setUp && callsLost + streamsLost == 0 && p99Ms < p99LimitMs; }
};

template <class R>
Trial runTrial(int rooms) {
    std::vector<int> cores = usableCores();
    // With 8 usable cores the relay gets the last and the clients share the other 7. With just
    // one, both sides have to share it.
    int relayCore = cores.back();
    std::vector<int> clientCores(cores.begin(), cores.end() - (cores.size() > 1 ? 1 : 0));

    R relay(rooms);
    std::atomic<bool> stop{false};
    std::thread relayThread([&] {
        while (!stop) relay.serviceOnce();
    });
    pin(relayThread, {relayCore});

    Schedule schedule;
    int shares = std::min(clientThreads, rooms);
    std::vector<std::unique_ptr<ClientShare>> clients;
    std::vector<std::thread> threads;
    std::int64_t setUpDeadline = schedule.nowUs() + 30000000;
    for (int s = 0, first = 0; s < shares; ++s) {
        // The remainder goes to the first shares: 20 rooms over 6 threads make 4, 4, 3, 3, 3, 3.
        // `first` keeps room numbers and player indices distinct across shares.
        int count = rooms / shares + (s < rooms % shares ? 1 : 0);
        clients.push_back(std::make_unique<ClientShare>(relay, first, count, schedule));
        first += count;
    }
    for (auto& c : clients) {
        threads.emplace_back([&, client = c.get()] { client->run(shares, setUpDeadline); });
        pin(threads.back(), clientCores);
    }
    // Ends at the deadline as well, so a set-up that fails cannot hang the trial; the load is then
    // released anyway and the tallies carry the failure.
    while (schedule.everyoneReady.load() < shares && schedule.nowUs() < setUpDeadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::int64_t start = schedule.nowUs();
    schedule.loadStartUs = start;
    // How much of its core the relay used while the delays were measured.
    clockid_t relayClock;
    // Counts only the CPU time of the relay's thread. It has to be read while that thread exists,
    // hence before the join.
    pthread_getcpuclockid(relayThread.native_handle(), &relayClock);
    auto relayCpuUs = [&] {
        timespec t{};
        clock_gettime(relayClock, &t);
        return std::int64_t(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
    };
    auto sleepUntil = [&](std::int64_t us) {
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::max<std::int64_t>(0, us - schedule.nowUs())));
    };
    // Sleeps to the same two instants between which the clients record delays, so load and delay
    // describe the same 3 s.
    sleepUntil(start + std::int64_t(warmupSeconds * 1e6));
    std::int64_t busyFrom = relayCpuUs();
    sleepUntil(start + std::int64_t((warmupSeconds + measuredSeconds) * 1e6));
    std::int64_t busy = relayCpuUs() - busyFrom;
    for (auto& t : threads) t.join();

    Trial trial{.setUp = true};
    trial.relayBusy = double(busy) / (measuredSeconds * 1e6);
    std::vector<std::int32_t> delays;
    Tally all;
    for (auto& c : clients) {
        const Tally& t = c->result();
        trial.setUp = trial.setUp && t.setUp;
        all.callsSent += t.callsSent;
        all.callsReceived += t.callsReceived;
        all.streamsSent += t.streamsSent;
        all.streamsReceived += t.streamsReceived;
        delays.insert(delays.end(), t.delaysUs.begin(), t.delaysUs.end());
    }
    // The clients say goodbye in their destructors, so they go while the relay still runs to hear
    // them.
    clients.clear();
    stop = true;
    relayThread.join();
    trial.sent = all.callsSent + all.streamsSent;
    // The counts are unsigned, and a plain difference would wrap to a huge number if more arrived
    // than was sent.
    auto shortfall = [](std::uint64_t sent, std::uint64_t received) {
        return sent > received ? sent - received : 0;
    };
    trial.callsLost = shortfall(all.callsSent, all.callsReceived);
    trial.streamsLost = shortfall(all.streamsSent, all.streamsReceived);
    if (!delays.empty()) {
        // The index is rounded down: 101 delays give index 99, the second largest. nth_element
        // puts that value in place without sorting the rest.
        auto at = delays.begin() + std::ptrdiff_t(double(delays.size() - 1) * 0.99);
        std::nth_element(delays.begin(), at, delays.end());
        trial.p99Ms = *at / 1000.0;
    }
    return trial;
}

void report(const char* name, int rooms, const Trial& t) {
    // Goes to stderr, apart from the benchmark's own table on stdout.
    std::fprintf(stderr,
                 "%s, %d rooms: p99 %.2f ms, relay core %.0f%% busy, of %llu sent %llu calls and %llu stream "
                 "datagrams lost%s (load average %.1f)\n",
                 name, rooms, t.p99Ms, 100 * t.relayBusy, static_cast<unsigned long long>(t.sent),
                 static_cast<unsigned long long>(t.callsLost), static_cast<unsigned long long>(t.streamsLost),
                 t.setUp ? "" : ", set-up failed", loadAverage());
}

// Doubles the rooms while they are sustained, then halves the gap to within a tenth. The machine
// is shared, so a failed trial is run once more before the count is taken as too many.
template <class R>
void capacity(benchmark::State& state, const char* name) {
    for (auto _ : state) {
        // `good` is the largest count known to hold, `bad` the smallest known to fail, at first
        // one above the ceiling. If 100 holds and 200 fails, 150 is tried next, until the gap is
        // at most 5 or a tenth of `good`. If nothing holds, the result is 0.
        int good = 0, bad = mostRooms + 1;
        Trial best;
        auto probe = [&](int rooms) {
            for (int attempt = 0; attempt < 2; ++attempt) {
                Trial t = runTrial<R>(rooms);
                report(name, rooms, t);
                if (t.sustained()) {
                    good = rooms;
                    best = t;
                    return;
                }
            }
            bad = rooms;
        };
        // Tries 50, 100, 200 and so on to 1600, then the ceiling of 2000, and stops at the first
        // count that fails.
        for (int rooms = 50;; rooms = std::min(2 * rooms, mostRooms)) {
            probe(rooms);
            // probe() sets `good` to this count only on success, so a difference means it failed.
            if (good != rooms || rooms == mostRooms) break;
        }
        while (bad - good > std::max(5, good / 10)) probe((good + bad) / 2);
        state.counters["rooms_sustained"] = good;
        state.counters["p99_ms_at_sustained"] = best.p99Ms;
        state.counters["relay_busy_at_sustained"] = best.relayBusy;
        state.counters["load_average"] = loadAverage();
    }
}

void roomServerCapacity(benchmark::State& state) { capacity<RoomServerRelay>(state, "room server"); }
BENCHMARK(roomServerCapacity)->Iterations(1)->Unit(benchmark::kSecond);

void bareForwarderCapacity(benchmark::State& state) { capacity<BareForwarder>(state, "bare forwarder"); }
BENCHMARK(bareForwarderCapacity)->Iterations(1)->Unit(benchmark::kSecond);

// One trial at a fixed number of rooms, for a closer look.
template <class R>
void trialAt(benchmark::State& state) {
    // Unlike the search above, this runs the trial once, without a second attempt, and reports its
    // figures whether or not the load was sustained.
    for (auto _ : state) {
        Trial t = runTrial<R>(int(state.range(0)));
        state.counters["p99_ms"] = t.p99Ms;
        state.counters["relay_busy"] = t.relayBusy;
        state.counters["calls_lost"] = double(t.callsLost);
        state.counters["streams_lost"] = double(t.streamsLost);
        state.counters["sent"] = double(t.sent);
        state.counters["load_average"] = loadAverage();
    }
}
BENCHMARK(trialAt<RoomServerRelay>)
    ->Name("roomServerAt")
    ->Arg(100)
    ->Arg(400)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
// The same room counts as for the room server, so the two can be compared line by line.
BENCHMARK(trialAt<BareForwarder>)
    ->Name("bareForwarderAt")
    ->Arg(100)
    ->Arg(400)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
