/*
 * Runs a room server on a background thread. Starting opens the port first and launches the thread
 * only on success; the thread then services the server until the destructor raises a flag and
 * joins it. Log lines reach the caller through a buffer guarded by a mutex.
 */
#include "platform/net/embedded_server.h"

#include "platform/net/enet_server.h"

namespace platform::net {

std::unique_ptr<EmbeddedServer> EmbeddedServer::start(std::uint16_t port, std::string gameVersion,
                                                      std::string& error) {
    std::unique_ptr<EmbeddedServer> embedded(new EmbeddedServer());
    // Stays valid when the unique_ptr is returned, since the object itself does not move.
    EmbeddedServer* self = embedded.get();
    ServerSettings settings;
    settings.gameVersion = std::move(gameVersion);
    settings.maxRooms = 64;
    settings.maxPeers = 16;
    // Every copy of the game on this machine comes from 127.0.0.1.
    settings.maxPeersPerAddress = settings.maxPeers;
    auto log = [self](std::string_view line) {
        std::lock_guard lock(self->logMutex);
        // Once 1000 lines wait untaken, further ones are dropped, which bounds the buffer.
        if (self->logLines.size() < 1000) self->logLines.emplace_back(line);
    };
    embedded->server = EnetServer::open("127.0.0.1", port, std::move(settings), log, error);
    if (!embedded->server) return nullptr;
    embedded->boundPort = embedded->server->port();
    embedded->worker = std::thread([self] { self->run(); });
    return embedded;
}

EmbeddedServer::~EmbeddedServer() {
    stopping = true;
    // Not joinable if the port could not be opened.
    if (worker.joinable()) worker.join();
}

void EmbeddedServer::run() {
    while (!stopping) server->service(5);
}

std::vector<std::string> EmbeddedServer::takeLog() {
    std::lock_guard lock(logMutex);
    return std::exchange(logLines, {});
}

}  // namespace platform::net
