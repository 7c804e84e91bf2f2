/*
 * Joins client connections to a ServerCore in one process through a shared Hub that plays the
 * network. Without faults a send takes effect within the call: the core handles client bytes
 * directly, and server bytes land in the link's inbox until poll(). With faults a datagram becomes
 * one or more flights, or none, which advance() delivers once the clock reaches their due time.
 * Calls into the core are followed by settle(), which tells it of the peers it disconnected
 * meanwhile.
 */
#include "platform/net/loopback_server.h"

#include <algorithm>
#include <unordered_map>

namespace platform::net {

// Held jointly by the LoopbackServer, its connections and its connectors, so it lives until the
// last of them goes. Links are never erased, so an opening index stays good.
struct LoopbackServer::Hub final : ServerOutput {
    struct Direction {
        FaultModel model;
        // Reliable traffic keeps its order however the delays fall.
        double lastOrderedDue = 0;
    };
    struct Link {
        std::vector<ConnectionEvent> inbox;
        bool open = true;
        bool silent = false;
        double silentSince = 0;
        Direction up;
        Direction down;
    };
    // A datagram on its way; `toServer` from the client, else to it.
    struct Flight {
        double due = 0;
        std::uint64_t order = 0;
        PeerId peer = 0;
        bool toServer = false;
        ConnectionEvent event;
    };

    explicit Hub(ServerSettings settings)
        : core(std::move(settings), *this, [this](std::string_view line) { log.write(line); }) {}

    void send(PeerId peer, std::span<const std::uint8_t> bytes, Channel channel) override {
        auto it = links.find(peer);
        if (it == links.end() || !it->second.open) return;
        ConnectionEvent event{ConnectionEvent::Kind::Received, {bytes.begin(), bytes.end()}, {}};
        if (!faulty) {
            if (!it->second.silent) it->second.inbox.push_back(std::move(event));
            return;
        }
        launch(peer, false, channel, std::move(event));
    }

    // Called from inside the core; the core hears of it once its current message is done.
    void disconnect(PeerId peer) override {
        auto it = links.find(peer);
        if (it == links.end() || !it->second.open) return;
        // Shut before anything else, so a second call returns above and the peer enters closing
        // once.
        it->second.open = false;
        ConnectionEvent event{ConnectionEvent::Kind::Disconnected, {}, "the server closed the connection"};
        // After what was already sent, as a real transport closes.
        if (faulty)
            launch(peer, false, Channel::Reliable, std::move(event));
        else
            it->second.inbox.push_back(std::move(event));
        closing.push_back(peer);
    }

    PeerId open() {
        PeerId id = nextPeer++;
        order.push_back(id);
        Link& link = links[id];
        // Separate seeds per connection and direction: with seed 1, peer 1 gets 1000005 up and
        // 1000006 down, peer 2 gets 1000007 and 1000008.
        link.up.model = FaultModel(faults, seed * 1000003 + 2 * id);
        link.down.model = FaultModel(faults, seed * 1000003 + 2 * id + 1);
        // Queued before the core hears of the peer, so it comes ahead of anything the core sends
        // in response. Faults do not delay it.
        link.inbox.push_back({ConnectionEvent::Kind::Connected, {}, {}});
        core.connected(id, "127.0.0.1");
        settle();
        return id;
    }

    void fromClient(PeerId peer, std::span<const std::uint8_t> bytes, Channel channel) {
        auto it = links.find(peer);
        if (it == links.end() || !it->second.open) return;
        if (!faulty) {
            if (!it->second.silent) deliver(peer, bytes);
            return;
        }
        launch(peer, true, channel, {ConnectionEvent::Kind::Received, {bytes.begin(), bytes.end()}, {}});
    }

    void deliver(PeerId peer, std::span<const std::uint8_t> bytes) {
        auto it = links.find(peer);
        // Checked again here, since a flight can land after its link was closed.
        if (it == links.end() || !it->second.open) return;
        core.received(peer, bytes);
        settle();
    }

    void launch(PeerId peer, bool toServer, Channel channel, ConnectionEvent event) {
        Link& link = links[peer];
        if (link.silent) return;
        Direction& d = toServer ? link.up : link.down;
        bool ordered = channel == Channel::Reliable;
        for (double delay : d.model.fate(!ordered)) {
            double due = clock + delay;
            // Never earlier than the reliable datagram before it: if that is due at 0.15 and this
            // one works out at 0.12, it also gets 0.15, and the sending order breaks the tie.
            if (ordered) due = d.lastOrderedDue = std::max(due, d.lastOrderedDue);
            flights.push_back({due, nextFlight++, peer, toServer, event});
        }
    }

    void advance(double seconds) {
        // The clock moves first, so replies sent during this step are timed from its end. What is
        // due reaches the core before its own time moves on.
        clock += seconds;
        deliverDue();
        core.advanceTo(clock);
        settle();
    }

    void deliverDue() {
        for (;;) {
            // Searched afresh each round, because a delivery can make the core send and so add to
            // flights. With no delay such a reply still arrives in this same step.
            auto next =
                std::min_element(flights.begin(), flights.end(), [](const Flight& a, const Flight& b) {
                    return a.due != b.due ? a.due < b.due : a.order < b.order;
                });
            if (next == flights.end() || next->due > clock) return;
            // Taken out before delivery, as a new flight could move the vector's storage.
            Flight flight = std::move(*next);
            flights.erase(next);
            auto it = links.find(flight.peer);
            if (it == links.end() || it->second.silent) continue;
            if (flight.toServer) {
                deliver(flight.peer, flight.event.bytes);
            } else {
                // The link's open flag is not checked here, so the Disconnected event launched
                // after the link was shut still arrives.
                it->second.inbox.push_back(std::move(flight.event));
            }
        }
    }

    void close(PeerId peer, const char* reason) {
        auto it = links.find(peer);
        if (it == links.end() || !it->second.open) return;
        it->second.open = false;
        // A null reason means the client closed the link itself and gets no event.
        if (reason) it->second.inbox.push_back({ConnectionEvent::Kind::Disconnected, {}, reason});
        core.disconnected(peer);
        settle();
    }

    void settle() {
        while (!closing.empty()) {
            // Removed before the core is told, as disconnected() may add more peers, which this
            // loop then takes too.
            PeerId peer = closing.back();
            closing.pop_back();
            core.disconnected(peer);
        }
    }

    double silence(PeerId peer) const {
        auto it = links.find(peer);
        if (it == links.end() || !it->second.silent) return 0;
        return clock - it->second.silentSince;
    }

    // Declared ahead of core, whose log sink writes to it, so it is built first and destroyed
    // last.
    Log log;
    ServerCore core;
    std::unordered_map<PeerId, Link> links;
    std::vector<PeerId> order;
    std::vector<PeerId> closing;
    std::vector<Flight> flights;
    PeerId nextPeer = 1;
    std::uint64_t nextFlight = 0;
    LinkFaults faults;
    std::uint64_t seed = 1;
    bool faulty = false;
    double clock = 0;
};

class LoopbackServer::Connection final : public ClientConnection {
public:
    Connection(std::shared_ptr<Hub> hub, PeerId peer) : hub(std::move(hub)), peer(peer) {}
    ~Connection() override { close(); }

    void poll(std::vector<ConnectionEvent>& out) override {
        if (closed) return;
        auto& inbox = hub->links[peer].inbox;
        for (auto& e : inbox) out.push_back(std::move(e));
        inbox.clear();
    }
    void send(std::span<const std::uint8_t> bytes, Channel channel) override {
        if (!closed) hub->fromClient(peer, bytes, channel);
    }
    void flush() override {}
    void close() override {
        if (closed) return;
        // Set first, so the destructor or a second close() does nothing more.
        closed = true;
        hub->close(peer, nullptr);
    }
    // A live link is always heard from, as keepalives would be; only a silent one goes quiet.
    double silence() const override { return closed ? 0 : hub->silence(peer); }

private:
    std::shared_ptr<Hub> hub;
    PeerId peer;
    bool closed = false;
};

LoopbackServer::LoopbackServer(ServerSettings settings) : hub(std::make_shared<Hub>(std::move(settings))) {}

LoopbackServer::~LoopbackServer() = default;

void LoopbackServer::setFaults(const LinkFaults& faults, std::uint64_t seed) {
    hub->faults = faults;
    hub->seed = seed;
    // Applies at once to open connections too, though they keep the model made in open(): traffic
    // on one opened without faults then waits for the next advance() with no added delay.
    hub->faulty = faults.any();
}

void LoopbackServer::advance(double seconds) { hub->advance(seconds); }

double LoopbackServer::now() const { return hub->clock; }

void LoopbackServer::silence(int index, bool on) {
    if (index < 0 || index >= connectionCount()) return;
    Hub::Link& link = hub->links[hub->order[std::size_t(index)]];
    // Switching on a link that is already silent keeps the first starting time.
    if (on && !link.silent) link.silentSince = hub->clock;
    link.silent = on;
}

std::unique_ptr<ClientConnection> LoopbackServer::open(const std::shared_ptr<Hub>& hub) {
    PeerId id = hub->open();
    return std::make_unique<Connection>(hub, id);
}

std::unique_ptr<ClientConnection> LoopbackServer::connect() { return open(hub); }

std::function<std::unique_ptr<ClientConnection>()> LoopbackServer::connector() {
    // Holds the hub itself, so it works even after the LoopbackServer is gone.
    return [hub = hub] { return open(hub); };
}

const ServerCore& LoopbackServer::core() const { return hub->core; }

Log& LoopbackServer::log() { return hub->log; }

int LoopbackServer::connectionCount() const { return int(hub->order.size()); }

void LoopbackServer::sendFromClient(int index, std::vector<std::uint8_t> bytes) {
    if (index < 0 || index >= connectionCount()) return;
    // Straight to the core, past faults and silence; sendToClient() is subject to both.
    hub->deliver(hub->order[std::size_t(index)], bytes);
}

void LoopbackServer::sendToClient(int index, std::vector<std::uint8_t> bytes) {
    if (index < 0 || index >= connectionCount()) return;
    hub->send(hub->order[std::size_t(index)], bytes, Channel::Reliable);
}

void LoopbackServer::timeOut(int index) {
    if (index < 0 || index >= connectionCount()) return;
    hub->close(hub->order[std::size_t(index)], "the connection to the server was lost");
}

}  // namespace platform::net
