#pragma once

// A client that speaks the room protocol itself, over ENet, without an App: says Hello, sends what
// a test asks, keeps every message it hears, and follows a redirect to another node as the game's
// service does. Many of them fit in one test.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/client_connection.h"
#include "platform/net/message_codec.h"

namespace test {

class WireClient {
public:
    WireClient(std::string address, std::string nickName, std::string gameVersion = "1");

    // Handles what has arrived; call it often.
    void poll();
    void send(const platform::net::Message& message);

    // Requests that a redirect would carry over to the next node.
    void joinRandom();
    void joinOrCreate(int maxPlayers);
    void joinByCode(const std::string& code);

    bool welcomed() const { return welcome; }
    bool disconnected() const { return !connection; }
    const std::optional<platform::net::Joined>& joined() const { return room; }
    // The node this client is connected to now.
    const std::string& address() const { return current; }
    int redirects() const { return redirectCount; }
    // Every message heard, on every node, in order.
    const std::vector<platform::net::Message>& heard() const { return messages; }
    template <class T>
    const T* last() const {
        for (auto it = messages.rbegin(); it != messages.rend(); ++it)
            if (const T* m = std::get_if<T>(&*it)) return m;
        return nullptr;
    }
    // Redirects are taken as they come, or kept for the test to look at.
    bool followRedirects = true;

private:
    void open(const std::string& address);

    std::string current;
    std::string nick;
    std::string version;
    std::unique_ptr<platform::net::ClientConnection> connection;
    bool welcome = false;
    std::optional<platform::net::JoinByTicket> pendingTicket;
    platform::net::TicketRequest request = platform::net::TicketRequest::JoinRandom;
    std::uint8_t maxPlayers = 0;
    std::optional<platform::net::Joined> room;
    int redirectCount = 0;
    std::vector<platform::net::Message> messages;
    std::vector<platform::net::ConnectionEvent> events;
};

}  // namespace test
