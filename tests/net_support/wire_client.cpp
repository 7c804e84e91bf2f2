/*
 * Drives one client connection from poll(): Hello goes out on connecting, and replies are decoded
 * and kept. A redirect replaces the connection with one to the named node, and the ticket waits
 * until that node's Welcome. The last join request is remembered because the ticket has to repeat
 * it.
 */
#include "wire_client.h"

#include <utility>

#include "platform/net/enet_client_connection.h"
#include "platform/net/server_address.h"

namespace test {

using namespace platform::net;

WireClient::WireClient(std::string address, std::string nickName, std::string gameVersion)
    : nick(std::move(nickName)), version(std::move(gameVersion)) {
    open(address);
}

void WireClient::open(const std::string& address) {
    current = address;
    // A new node has to welcome the client again. An address that does not parse leaves no
    // connection, so disconnected() is true and send() does nothing.
    welcome = false;
    connection.reset();
    if (auto parsed = ServerAddress::parse(address))
        connection = std::make_unique<EnetClientConnection>(*parsed);
}

void WireClient::send(const Message& message) {
    if (!connection) return;
    Encoded e = encode(message);
    connection->send(e.bytes, Channel::Reliable);
    connection->flush();
}

void WireClient::joinRandom() {
    request = TicketRequest::JoinRandom;
    send(JoinRandom{});
}

void WireClient::joinOrCreate(int size) {
    request = TicketRequest::JoinOrCreate;
    maxPlayers = std::uint8_t(size);
    send(JoinOrCreateRoom{.maxPlayers = maxPlayers});
}

void WireClient::joinByCode(const std::string& code) {
    request = TicketRequest::JoinByCode;
    send(JoinByCode{.code = code});
}

void WireClient::poll() {
    if (!connection) return;
    events.clear();
    connection->poll(events);
    for (ConnectionEvent& e : events) {
        if (e.kind == ConnectionEvent::Kind::Connected) {
            send(Hello{.protocol = protocolVersion, .gameVersion = version, .nickName = nick});
            continue;
        }
        if (e.kind == ConnectionEvent::Kind::Disconnected) {
            connection.reset();
            return;
        }
        Decoded d = decode(e.bytes);
        if (!d.message) continue;
        messages.push_back(*d.message);
        if (std::holds_alternative<Welcome>(*d.message)) {
            welcome = true;
            // The exchange empties the ticket as it is sent, so a later Welcome does not send it
            // twice.
            if (pendingTicket) send(*std::exchange(pendingTicket, std::nullopt));
        } else if (const auto* joined = std::get_if<Joined>(&*d.message)) {
            room = *joined;
        } else if (const auto* redirect = std::get_if<Redirect>(&*d.message); redirect && followRedirects) {
            ++redirectCount;
            pendingTicket =
                JoinByTicket{.ticket = redirect->ticket, .request = request, .maxPlayers = maxPlayers};
            connection->close();
            open(redirect->address);
            // Events left over from the old node are not handled; the next poll() clears them.
            return;
        }
    }
}

}  // namespace test
