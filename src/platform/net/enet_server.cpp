/*
 * Runs a ServerCore over an ENet host. A service() round sets the core's clock, passes ENet's
 * events to handle(), which turns them into calls on the core, then drops silent peers and
 * flushes; the core answers through send() and disconnect(). A peer is known by an id kept both in
 * the peers map and in ENet's peer->data, and the two must change together. open() has to succeed
 * first, since it creates the ENet state and the core.
 */
#include "platform/net/enet_server.h"

#include <enet/enet.h>
#include <enet/time.h>

#include <vector>

#include "platform/core/text_format.h"

namespace platform::net {

namespace {
// How often the peers are looked over for silence.
constexpr enet_uint32 watchIntervalMs = 100;
}  // namespace

// The host owns the ENetPeer objects, so the pointers in peers are borrowed and must leave the map
// when ENet ends the connection.
struct EnetServer::Enet {
    ENetHost* host = nullptr;
    std::unordered_map<PeerId, ENetPeer*> peers;
    // When anything last came from each peer; ENet's own record counts acknowledgements alone.
    std::unordered_map<PeerId, enet_uint32> heard;
    enet_uint32 lastWatch = 0;
    ~Enet() {
        if (host) enet_host_destroy(host);
        enet_deinitialize();
    }
};

EnetServer::EnetServer() = default;

// Disconnects at once, because no later service round would send a queued disconnect. The members
// go after this body, the core before the ENet state it sends through.
EnetServer::~EnetServer() {
    if (!enet || !enet->host) return;
    for (auto& [id, peer] : enet->peers) enet_peer_disconnect_now(peer, 0);
}

std::unique_ptr<EnetServer> EnetServer::open(const std::string& bindAddress, std::uint16_t port,
                                             ServerSettings settings, ServerCore::LogSink log,
                                             std::string& error) {
    if (enet_initialize() != 0) {
        error = "the network library could not start";
        return nullptr;
    }
    std::unique_ptr<EnetServer> server(new EnetServer());
    // Made only once enet_initialize() has succeeded, as its destructor calls enet_deinitialize().
    server->enet = std::make_unique<Enet>();
    ENetAddress address{};
    if (enet_address_set_host_ip(&address, bindAddress.c_str()) != 0) {
        error = concat("\"", bindAddress, "\" is not an IPv4 address to bind to");
        return nullptr;
    }
    address.port = port;
    int peerSlots = std::min(settings.maxPeers + 1, int(ENET_PROTOCOL_MAXIMUM_PEER_ID));
    server->enet->host = enet_host_create(&address, std::size_t(peerSlots), channelCount, 0, 0);
    if (!server->enet->host) {
        error = concat("could not listen on ", bindAddress, ":", int(port), " (is another server there?)");
        return nullptr;
    }
    server->enet->host->maximumPacketSize = limits::messageBytes;
    // ENet ignores connections from an address past this, so a flood from one host takes no slots;
    // one more than the cap gets through to be told why it is refused.
    server->enet->host->duplicatePeers =
        std::size_t(std::min(settings.maxPeersPerAddress + 1, int(ENET_PROTOCOL_MAXIMUM_PEER_ID)));
    // Read back from the host, since a requested port 0 is replaced by the one the system picked.
    server->boundPort = server->enet->host->address.port;
    server->logic = std::make_unique<ServerCore>(std::move(settings), *server, std::move(log));
    return server;
}

void EnetServer::service(int timeoutMs) {
    logic->advanceTo(std::chrono::duration<double>(std::chrono::steady_clock::now() - opened).count());
    ENetEvent event;
    // Only this first call waits; those in the loop take what is already there. A negative result,
    // ENet's sign of failure, also ends the loop.
    int got = enet_host_service(enet->host, &event, enet_uint32(timeoutMs));
    while (got > 0) {
        handle(&event);
        got = enet_host_service(enet->host, &event, 0);
    }
    // After the queue is drained, so traffic that waited in the socket counts before a peer is
    // judged silent.
    dropSilentPeers();
    // Answers the directory gave while this waited go out in this round.
    logic->pollDirectory();
    enet_host_flush(enet->host);
}

void EnetServer::useDirectory(std::unique_ptr<RoomDirectory> shared) {
    directory = std::move(shared);
    if (directory) logic->useDirectory(*directory);
}

void EnetServer::dropSilentPeers() {
    enet_uint32 now = enet_time_get();
    if (ENET_TIME_DIFFERENCE(now, enet->lastWatch) < watchIntervalMs) return;
    enet->lastWatch = now;
    auto timeout = enet_uint32(logic->settings().peerTimeoutMs);
    // Collected first, because erasing inside the loop over peers would invalidate its iterator.
    std::vector<PeerId> silent;
    for (auto& [id, peer] : enet->peers) {
        enet_uint32 last = peer->lastReceiveTime;
        auto heard = enet->heard.find(id);
        // The later of the two records counts: an acknowledgement at 5000 and a message at 5200
        // make 5200, so with a timeout of 3000 the peer is dropped from 8200 on.
        if (heard != enet->heard.end() && ENET_TIME_LESS(last, heard->second)) last = heard->second;
        if (ENET_TIME_LESS(last, now) && ENET_TIME_DIFFERENCE(now, last) >= timeout) silent.push_back(id);
    }
    for (PeerId id : silent) {
        ENetPeer* peer = enet->peers[id];
        peer->data = nullptr;
        // Tells the peer, should it still listen; no disconnect event follows.
        enet_peer_disconnect_now(peer, 0);
        // Forgotten before the core is told, so anything it sends to this id in return is ignored.
        enet->peers.erase(id);
        enet->heard.erase(id);
        logic->disconnected(id);
    }
}

void EnetServer::handle(void* raw) {
    ENetEvent& event = *static_cast<ENetEvent*>(raw);
    switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT: {
            // Ids start at 1, so a null peer->data reads as id 0 and marks a peer already
            // forgotten.
            PeerId id = nextPeer++;
            event.peer->data = reinterpret_cast<void*>(std::uintptr_t(id));
            enet->peers[id] = event.peer;
            enet->heard[id] = enet->host->serviceTime;
            // Silence is judged by dropSilentPeers; ENet's own timeout is the backstop.
            enet_peer_timeout(event.peer, 0, enet_uint32(logic->settings().peerTimeoutMs),
                              2 * enet_uint32(logic->settings().peerTimeoutMs));
            char host[64] = "unknown";
            enet_address_get_host_ip(&event.peer->address, host, sizeof host);
            logic->connected(id, host);
            break;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
            auto id = PeerId(reinterpret_cast<std::uintptr_t>(event.peer->data));
            if (id != 0) {
                enet->heard[id] = enet->host->serviceTime;
                // The bytes belong to the packet, destroyed below, so the core may use them only
                // during this call.
                logic->received(
                    id, {static_cast<const std::uint8_t*>(event.packet->data), event.packet->dataLength});
            }
            enet_packet_destroy(event.packet);
            break;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
            auto id = PeerId(reinterpret_cast<std::uintptr_t>(event.peer->data));
            event.peer->data = nullptr;
            if (id != 0) {
                enet->peers.erase(id);
                enet->heard.erase(id);
                logic->disconnected(id);
            }
            break;
        }
        case ENET_EVENT_TYPE_NONE:
            break;
    }
}

void EnetServer::send(PeerId peer, std::span<const std::uint8_t> bytes, Channel channel) {
    auto it = enet->peers.find(peer);
    if (it == enet->peers.end()) return;
    // A stream update bigger than one datagram stays unreliable rather than turning reliable.
    enet_uint32 flags =
        channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT;
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flags);
    // ENet owns the packet once enet_peer_send() accepts it with 0; a refused one is still ours to
    // destroy.
    if (packet && enet_peer_send(it->second, std::uint8_t(channel), packet) != 0) enet_packet_destroy(packet);
}

// Queued packets go out first. The peer stays in the maps until ENet reports the disconnect or it
// falls silent, and only then is the core told, so this does not call back into the core.
void EnetServer::disconnect(PeerId peer) {
    auto it = enet->peers.find(peer);
    if (it != enet->peers.end()) enet_peer_disconnect_later(it->second, 0);
}

}  // namespace platform::net
