#include "platform/net/loopback_server.h"

#include <unordered_map>

namespace platform::net {

struct LoopbackServer::Hub final : ServerOutput {
    struct Link {
        std::vector<ConnectionEvent> inbox;
        bool open = true;
    };

    explicit Hub(ServerSettings settings)
        : core(std::move(settings), *this, [this](std::string_view line) { log.write(line); }) {}

    void send(PeerId peer, std::span<const std::uint8_t> bytes, Channel) override {
        auto it = links.find(peer);
        if (it == links.end() || !it->second.open) return;
        it->second.inbox.push_back({ConnectionEvent::Kind::Received, {bytes.begin(), bytes.end()}, {}});
    }

    // Called from inside the core; the core hears of it once its current message is done.
    void disconnect(PeerId peer) override {
        auto it = links.find(peer);
        if (it == links.end() || !it->second.open) return;
        it->second.open = false;
        it->second.inbox.push_back(
            {ConnectionEvent::Kind::Disconnected, {}, "the server closed the connection"});
        closing.push_back(peer);
    }

    PeerId open() {
        PeerId id = nextPeer++;
        order.push_back(id);
        links[id].inbox.push_back({ConnectionEvent::Kind::Connected, {}, {}});
        core.connected(id);
        settle();
        return id;
    }

    void deliver(PeerId peer, std::span<const std::uint8_t> bytes) {
        auto it = links.find(peer);
        if (it == links.end() || !it->second.open) return;
        core.received(peer, bytes);
        settle();
    }

    void close(PeerId peer, const char* reason) {
        auto it = links.find(peer);
        if (it == links.end() || !it->second.open) return;
        it->second.open = false;
        if (reason) it->second.inbox.push_back({ConnectionEvent::Kind::Disconnected, {}, reason});
        core.disconnected(peer);
        settle();
    }

    void settle() {
        while (!closing.empty()) {
            PeerId peer = closing.back();
            closing.pop_back();
            core.disconnected(peer);
        }
    }

    Log log;
    ServerCore core;
    std::unordered_map<PeerId, Link> links;
    std::vector<PeerId> order;
    std::vector<PeerId> closing;
    PeerId nextPeer = 1;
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
    void send(std::span<const std::uint8_t> bytes, Channel) override {
        if (!closed) hub->deliver(peer, bytes);
    }
    void flush() override {}
    void close() override {
        if (closed) return;
        closed = true;
        hub->close(peer, nullptr);
    }

private:
    std::shared_ptr<Hub> hub;
    PeerId peer;
    bool closed = false;
};

LoopbackServer::LoopbackServer(ServerSettings settings) : hub(std::make_shared<Hub>(std::move(settings))) {}

LoopbackServer::~LoopbackServer() = default;

std::unique_ptr<ClientConnection> LoopbackServer::open(const std::shared_ptr<Hub>& hub) {
    PeerId id = hub->open();
    return std::make_unique<Connection>(hub, id);
}

std::unique_ptr<ClientConnection> LoopbackServer::connect() { return open(hub); }

std::function<std::unique_ptr<ClientConnection>()> LoopbackServer::connector() {
    return [hub = hub] { return open(hub); };
}

const ServerCore& LoopbackServer::core() const { return hub->core; }

Log& LoopbackServer::log() { return hub->log; }

int LoopbackServer::connectionCount() const { return int(hub->order.size()); }

void LoopbackServer::sendFromClient(int index, std::vector<std::uint8_t> bytes) {
    if (index < 0 || index >= connectionCount()) return;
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
