#pragma once

#include <cstddef>
#include <deque>
#include <span>
#include <vector>

#include "fuzz/message_frames.h"
#include "platform/net/client_connection.h"

namespace fuzz {

// A client's connection to a server that is only a script: Connected at the first poll, then at
// each poll the script's messages up to its next poll mark. What the client sends is dropped.
class ScriptedConnection final : public platform::net::ClientConnection {
public:
    explicit ScriptedConnection(std::vector<Bytes> script) : script(script.begin(), script.end()) {}

    void poll(std::vector<platform::net::ConnectionEvent>& out) override {
        using Kind = platform::net::ConnectionEvent::Kind;
        if (closed) return;
        if (!announced) {
            announced = true;
            out.push_back({Kind::Connected, {}, {}});
            return;
        }
        while (!script.empty()) {
            Bytes message = std::move(script.front());
            script.pop_front();
            if (message.empty()) break;
            out.push_back({Kind::Received, std::move(message), {}});
        }
    }
    void send(std::span<const std::uint8_t>, platform::net::Channel) override {}
    void flush() override {}
    void close() override { closed = true; }

private:
    std::deque<Bytes> script;
    bool announced = false;
    bool closed = false;
};

}  // namespace fuzz
