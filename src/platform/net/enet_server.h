#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/net/room_directory.h"
#include "platform/net/server_core.h"
#include "platform/net/server_output.h"
#include "platform/net/server_settings.h"

namespace platform::net {

// The room server on an ENet host: connections become peers of a ServerCore, and connections
// that went silent for the settings' peer timeout are ended.
class EnetServer final : public ServerOutput {
public:
    // Binds `bindAddress:port` (port 0: any free port). Null with `error` set if that fails, for
    // instance because another server already listens there.
    static std::unique_ptr<EnetServer> open(const std::string& bindAddress, std::uint16_t port,
                                            ServerSettings settings, ServerCore::LogSink log,
                                            std::string& error);
    ~EnetServer() override;
    EnetServer(const EnetServer&) = delete;
    EnetServer& operator=(const EnetServer&) = delete;

    // The port actually bound.
    std::uint16_t port() const { return boundPort; }
    // Waits up to `timeoutMs` for traffic, handles everything that arrived, and sends the replies.
    void service(int timeoutMs);
    const ServerCore& core() const { return *logic; }
    // Makes this server one node of several behind `directory`; before service() is first called.
    void useDirectory(std::unique_ptr<RoomDirectory> directory);

    void send(PeerId peer, std::span<const std::uint8_t> bytes, Channel channel) override;
    void disconnect(PeerId peer) override;

private:
    struct Enet;
    EnetServer();
    void handle(void* event);
    // Ends connections heard nothing from (acknowledgements included) for the peer timeout.
    void dropSilentPeers();

    std::unique_ptr<Enet> enet;
    // Before the core, which it outlives.
    std::unique_ptr<RoomDirectory> directory;
    std::unique_ptr<ServerCore> logic;
    std::uint16_t boundPort = 0;
    PeerId nextPeer = 1;
    std::chrono::steady_clock::time_point opened = std::chrono::steady_clock::now();
};

}  // namespace platform::net
