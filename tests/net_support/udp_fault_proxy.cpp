/*
 * Relays datagrams between clients and one target, with a list of pending copies between receipt
 * and sending. service() polls the sockets, take() reads what has arrived, schedule() asks the
 * direction's fault model which copies go on and when, and sendDue() sends those whose time has
 * come. Sessions and pending copies are used without a lock, so one thread at a time may run
 * service(); the mutex lets other threads change faults and read counts meanwhile.
 */
#include "udp_fault_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace test {

namespace {
// Clients the proxy tells apart; datagrams from further addresses are dropped.
constexpr std::size_t maxSessions = 256;
constexpr std::size_t datagramBytes = 65536;

bool parseIpv4(const std::string& text, std::uint32_t& out) {
    in_addr a{};
    if (inet_pton(AF_INET, text.c_str(), &a) != 1) return false;
    out = a.s_addr;
    return true;
}

// Both arguments must already be in network order; nothing is converted here.
sockaddr_in socketAddress(std::uint32_t host, std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = host;
    a.sin_port = port;
    return a;
}
}  // namespace

// Sessions are added but not removed while the proxy lives, so the socket numbers held in pending
// copies stay open until they are sent.
struct UdpFaultProxy::Session {
    std::uint32_t host = 0;  // the client, network order
    std::uint16_t port = 0;
    int socket = -1;  // connected to the target
    ~Session() {
        if (socket >= 0) ::close(socket);
    }
};

std::unique_ptr<UdpFaultProxy> UdpFaultProxy::open(const ProxySettings& settings, std::string& error) {
    std::unique_ptr<UdpFaultProxy> proxy(new UdpFaultProxy());
    proxy->settings = settings;
    // Doubling keeps the two directions on different seeds, also across proxies: seed 3 gives 6
    // and 7, seed 4 gives 8 and 9.
    proxy->upModel = platform::net::FaultModel(settings.up, settings.seed * 2);
    proxy->downModel = platform::net::FaultModel(settings.down, settings.seed * 2 + 1);
    std::uint32_t bindHost = 0;
    if (!parseIpv4(settings.bindAddress, bindHost)) {
        error = "\"" + settings.bindAddress + "\" is not an IPv4 address to listen on";
        return nullptr;
    }
    if (!parseIpv4(settings.targetAddress, proxy->targetHost)) {
        error = "\"" + settings.targetAddress + "\" is not an IPv4 address to forward to";
        return nullptr;
    }
    if (settings.targetPort == 0) {
        error = "no target port";
        return nullptr;
    }
    proxy->targetPortN = htons(settings.targetPort);
    proxy->listenSocket = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    if (proxy->listenSocket < 0) {
        error = std::string("no UDP socket: ") + std::strerror(errno);
        return nullptr;
    }
    sockaddr_in local = socketAddress(bindHost, htons(settings.listenPort));
    // A failed return from here on destroys the proxy, whose destructor closes the socket.
    if (bind(proxy->listenSocket, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        error = "could not listen on " + settings.bindAddress + ":" + std::to_string(settings.listenPort) +
                ": " + std::strerror(errno);
        return nullptr;
    }
    // With listen port 0 the system picks the port at bind, so it is read back from the socket.
    socklen_t length = sizeof local;
    getsockname(proxy->listenSocket, reinterpret_cast<sockaddr*>(&local), &length);
    proxy->boundPort = ntohs(local.sin_port);
    return proxy;
}

UdpFaultProxy::~UdpFaultProxy() {
    stop();
    if (listenSocket >= 0) ::close(listenSocket);
}

void UdpFaultProxy::start() {
    if (worker.joinable()) return;
    stopping = false;
    worker = std::thread([this] {
        while (!stopping) service(5);
    });
}

void UdpFaultProxy::stop() {
    // The flag goes up before the join, since the worker looks at it only between rounds; a round
    // waits at most 5 ms in poll.
    stopping = true;
    if (worker.joinable()) worker.join();
}

void UdpFaultProxy::setFaults(const platform::net::LinkFaults& up, const platform::net::LinkFaults& down) {
    std::lock_guard lock(mutex);
    upModel.setFaults(up);
    downModel.setFaults(down);
}

void UdpFaultProxy::setSilent(bool silent) {
    std::lock_guard lock(mutex);
    // The current faults are read and written back whole, so loss, delay and the rest survive a
    // silence. Copies already pending are still sent.
    auto up = upModel.faults();
    auto down = downModel.faults();
    up.silent = down.silent = silent;
    upModel.setFaults(up);
    downModel.setFaults(down);
}

UdpFaultProxy::Counts UdpFaultProxy::counts() const {
    std::lock_guard lock(mutex);
    return tally;
}

// Cuts the poll short when a copy falls due earlier. With a timeout of 5, a copy due in 12 ms
// gives 5, one due in 3.7 ms gives 3, and one already late gives 0.
int UdpFaultProxy::waitMs(int timeoutMs) const {
    if (pending.empty()) return timeoutMs;
    auto first = std::min_element(pending.begin(), pending.end(),
                                  [](const Pending& a, const Pending& b) { return a.due < b.due; });
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(first->due - Clock::now()).count();
    return int(std::clamp<long long>(ms, 0, timeoutMs));
}

void UdpFaultProxy::service(int timeoutMs) {
    std::vector<pollfd> fds;
    fds.push_back({listenSocket, POLLIN, 0});
    for (auto& s : sessions) fds.push_back({s->socket, POLLIN, 0});
    if (::poll(fds.data(), nfds_t(fds.size()), waitMs(timeoutMs)) > 0) {
        if (fds[0].revents & POLLIN) take(listenSocket, nullptr);
        // Reading the listening socket may append sessions, but fds keeps its size and the older
        // sessions their places, so entry i still belongs to session i - 1. New ones are polled
        // from the next round.
        for (std::size_t i = 1; i < fds.size(); ++i)
            if (fds[i].revents & POLLIN) take(fds[i].fd, sessions[i - 1].get());
    }
    sendDue();
}

void UdpFaultProxy::take(int socket, Session* session) {
    std::vector<std::uint8_t> buffer(datagramBytes);
    for (;;) {
        sockaddr_in from{};
        socklen_t length = sizeof from;
        ssize_t got =
            recvfrom(socket, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
        // The sockets do not block, so the loop drains everything queued and ends here when
        // nothing is left or the read fails.
        if (got < 0) return;
        std::vector<std::uint8_t> bytes(buffer.begin(), buffer.begin() + got);
        if (session) {
            // From the target, back to the client it belongs to.
            schedule(false, listenSocket, session->host, session->port, false, std::move(bytes));
            continue;
        }
        auto it = std::find_if(sessions.begin(), sessions.end(), [&](const auto& s) {
            return s->host == from.sin_addr.s_addr && s->port == from.sin_port;
        });
        if (it == sessions.end()) {
            if (sessions.size() >= maxSessions) continue;
            auto fresh = std::make_unique<Session>();
            fresh->host = from.sin_addr.s_addr;
            fresh->port = from.sin_port;
            fresh->socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
            sockaddr_in target = socketAddress(targetHost, targetPortN);
            if (fresh->socket < 0 ||
                connect(fresh->socket, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0)
                continue;
            sessions.push_back(std::move(fresh));
            it = sessions.end() - 1;
        }
        // The session's socket is connected to the target, so no address goes along.
        schedule(true, (*it)->socket, 0, 0, true, std::move(bytes));
    }
}

void UdpFaultProxy::schedule(bool up, int socket, std::uint32_t host, std::uint16_t port, bool connected,
                             std::vector<std::uint8_t> bytes) {
    // One entry for each copy to send, as a delay in seconds: empty means lost, two entries mean a
    // duplicate.
    std::vector<double> fate;
    {
        std::lock_guard lock(mutex);
        ++tally.received;
        fate = (up ? upModel : downModel).fate(true);
        if (fate.empty()) ++tally.dropped;
    }
    auto now = Clock::now();
    for (double delay : fate) {
        auto due = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(delay));
        pending.push_back({due, nextOrder++, socket, host, port, connected, bytes});
    }
}

void UdpFaultProxy::sendDue() {
    auto now = Clock::now();
    std::vector<Pending> due;
    auto split =
        std::partition(pending.begin(), pending.end(), [&](const Pending& p) { return p.due > now; });
    // Due copies leave the pending list before any is sent, so a failed send is not tried again.
    due.assign(std::make_move_iterator(split), std::make_move_iterator(pending.end()));
    pending.erase(split, pending.end());
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        // The partition does not keep the order of arrival, so copies due at the same instant are
        // put back in it by their running number.
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    std::uint64_t sent = 0;
    for (const Pending& p : due) {
        ssize_t n;
        if (p.connected) {
            n = ::send(p.socket, p.bytes.data(), p.bytes.size(), 0);
        } else {
            sockaddr_in to = socketAddress(p.toHost, p.toPort);
            n = sendto(p.socket, p.bytes.data(), p.bytes.size(), 0, reinterpret_cast<sockaddr*>(&to),
                       sizeof to);
        }
        if (n >= 0) ++sent;
    }
    // Taken only after the sends, so that counts() and setFaults() on other threads need not wait
    // for the network.
    std::lock_guard lock(mutex);
    tally.forwarded += sent;
}

}  // namespace test
