/*
 * Wraps an ENet host with a single peer as a connection driven by polling. The constructor begins
 * connecting and stores any failure as text, which the first poll turns into a Disconnected event.
 * Otherwise poll both moves ENet's traffic and translates its events, while send queues packets
 * only once the connection is up. The ENet state sits behind one pointer that becomes null when
 * the connection ends, so the methods test it before use.
 */
#include "platform/net/enet_client_connection.h"

#include <enet/enet.h>
#include <enet/time.h>

#include "platform/core/text_format.h"

namespace platform::net {

// Made only after enet_initialize succeeds, so the enet_deinitialize here is paired with it; peer
// and host go first because they need the library.
struct EnetClientConnection::Enet {
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    // When anything last came from the server; ENet's own record counts acknowledgements alone.
    enet_uint32 heard = 0;
    ~Enet() {
        if (peer) enet_peer_reset(peer);
        if (host) enet_host_destroy(host);
        enet_deinitialize();
    }
};

EnetClientConnection::EnetClientConnection(const ServerAddress& address, double lostAfter)
    : addressText(address.toString()) {
    if (enet_initialize() != 0) {
        failure = "the network library could not start";
        return;
    }
    enet = std::make_unique<Enet>();
    enet->host = enet_host_create(nullptr, 1, channelCount, 0, 0);
    if (!enet->host) {
        failure = "no UDP socket could be opened";
        return;
    }
    enet->host->maximumPacketSize = limits::messageBytes;
    ENetAddress target{};
    if (enet_address_set_host(&target, address.host.c_str()) != 0) {
        failure = concat("the host \"", address.host, "\" could not be resolved");
        return;
    }
    target.port = address.port;
    enet->peer = enet_host_connect(enet->host, &target, channelCount, 0);
    if (!enet->peer) {
        failure = "no connection slot";
        return;
    }
    // The Service ends a connection silent for `lostAfter`; ENet's own timeout is the backstop.
    // ENet's keepalive stays at its default (500 ms): a shorter one stalled connections under loss.
    auto lostMs = enet_uint32(lostAfter * 1000);
    // The 0 keeps ENet's default limit; the other two bound the wait in milliseconds, so a
    // lostAfter of 10 gives 10000 and 20000.
    enet_peer_timeout(enet->peer, 0, lostMs, 2 * lostMs);
}

EnetClientConnection::~EnetClientConnection() { close(); }

void EnetClientConnection::poll(std::vector<ConnectionEvent>& out) {
    if (!failure.empty()) {
        out.push_back({ConnectionEvent::Kind::Disconnected,
                       {},
                       concat("could not connect to ", addressText, ": ", failure)});
        // Cleared so that the failure is reported once; with enet gone, later polls return at the
        // next check.
        failure.clear();
        enet.reset();
        return;
    }
    if (!enet || !enet->host) return;
    ENetEvent event;
    // A timeout of 0 drains what is ready without blocking the caller.
    while (enet && enet_host_service(enet->host, &event, 0) > 0) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                connected = true;
                enet->heard = enet->host->serviceTime;
                out.push_back({ConnectionEvent::Kind::Connected, {}, {}});
                break;
            case ENET_EVENT_TYPE_RECEIVE: {
                enet->heard = enet->host->serviceTime;
                const auto* data = static_cast<const std::uint8_t*>(event.packet->data);
                out.push_back({ConnectionEvent::Kind::Received, {data, data + event.packet->dataLength}, {}});
                enet_packet_destroy(event.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT:
                out.push_back({ConnectionEvent::Kind::Disconnected,
                               {},
                               connected ? concat("the connection to ", addressText, " was lost")
                                         : concat("could not reach the room server at ", addressText)});
                // ENet has already reset this peer, so the pointer is dropped before the host is
                // destroyed. Returning at once keeps the loop off the freed state.
                enet->peer = nullptr;
                enet.reset();
                return;
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }
}

void EnetClientConnection::send(std::span<const std::uint8_t> bytes, Channel channel) {
    if (!enet || !enet->peer || !connected) return;
    // A stream update bigger than one datagram stays unreliable rather than turning reliable.
    enet_uint32 flags =
        channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT;
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flags);
    // ENet owns the packet once it is queued; after a failed send it is still ours to free.
    if (packet && enet_peer_send(enet->peer, std::uint8_t(channel), packet) != 0) enet_packet_destroy(packet);
}

double EnetClientConnection::silence() const {
    if (!enet || !enet->peer || !connected) return 0;
    enet_uint32 last = enet->peer->lastReceiveTime;
    // Takes the later time with ENet's wrap-safe comparison: last 5000, heard 5400 and now 6000
    // give 0.6 seconds.
    if (ENET_TIME_LESS(last, enet->heard)) last = enet->heard;
    enet_uint32 now = enet_time_get();
    return ENET_TIME_LESS(last, now) ? ENET_TIME_DIFFERENCE(now, last) / 1000.0 : 0.0;
}

void EnetClientConnection::flush() {
    if (enet && enet->host) enet_host_flush(enet->host);
}

void EnetClientConnection::close() {
    if (!enet) return;
    // A peer still connecting gets no disconnect notice and is just reset by ~Enet.
    if (enet->peer && connected) {
        // Tell the server now rather than let it wait for a timeout.
        enet_peer_disconnect_now(enet->peer, 0);
        enet->peer = nullptr;
    }
    enet.reset();
}

}  // namespace platform::net
