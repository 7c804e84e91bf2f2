// libFuzzer target for the room protocol: the message decoder and the server core behind it.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/net/message_codec.h"
#include "platform/net/server_core.h"

namespace {

using namespace platform::net;

class NullOutput final : public ServerOutput {
public:
    void send(PeerId, std::span<const std::uint8_t> bytes, Channel) override { sent += bytes.size(); }
    void disconnect(PeerId) override {}
    std::size_t sent = 0;
};

void say(ServerCore& core, PeerId peer, const Message& m) { core.received(peer, encode(m).bytes); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);

    // Whatever decodes must encode back to the very same bytes.
    Decoded decoded = decode(bytes);
    if (decoded.message) {
        Encoded again = encode(*decoded.message);
        if (!again.error.empty() || again.bytes.size() != size ||
            !std::equal(again.bytes.begin(), again.bytes.end(), bytes.begin()))
            std::abort();
    }

    // The same bytes from a player in a room of two, and from a connection that never said hello.
    NullOutput output;
    ServerCore core(ServerSettings{}, output, {});
    for (PeerId p : {1u, 2u, 3u}) core.connected(p);
    say(core, 1, Hello{.protocol = protocolVersion, .gameVersion = "1", .nickName = "ann"});
    say(core, 2, Hello{.protocol = protocolVersion, .gameVersion = "1", .nickName = "bob"});
    say(core, 1, CreateRoom{.maxPlayers = 2});
    say(core, 2, JoinRandom{});
    core.received(2, bytes);
    core.received(1, bytes);
    core.received(3, bytes);
    // Past the hello deadline: whoever has not said hello is closed.
    core.advanceTo(60);
    core.disconnected(2);
    core.disconnected(1);
    return 0;
}
