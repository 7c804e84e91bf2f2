#pragma once

#include <memory>
#include <span>
#include <vector>

#include "fuzz/message_frames.h"
#include "platform/net/client_connection.h"

namespace fuzz {

// A client's connection that keeps a copy of everything the server sends, as the framed script a
// ScriptedConnection plays back: one poll mark after each poll that brought messages.
class RecordingConnection final : public platform::net::ClientConnection {
public:
    RecordingConnection(std::unique_ptr<platform::net::ClientConnection> inner, std::shared_ptr<Bytes> script)
        : inner(std::move(inner)), script(std::move(script)) {}

    void poll(std::vector<platform::net::ConnectionEvent>& out) override {
        std::size_t first = out.size();
        inner->poll(out);
        bool any = false;
        for (std::size_t i = first; i < out.size(); ++i)
            if (out[i].kind == platform::net::ConnectionEvent::Kind::Received) {
                appendFrame(*script, out[i].bytes);
                any = true;
            }
        if (any) appendFrame(*script, {});
    }
    void send(std::span<const std::uint8_t> bytes, platform::net::Channel channel) override {
        inner->send(bytes, channel);
    }
    void flush() override { inner->flush(); }
    void close() override { inner->close(); }
    double silence() const override { return inner->silence(); }

private:
    std::unique_ptr<platform::net::ClientConnection> inner;
    std::shared_ptr<Bytes> script;
};

}  // namespace fuzz
