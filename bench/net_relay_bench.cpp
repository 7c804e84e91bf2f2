// Messages relayed per second through one room server core (no transport): a client's call to the
// master client, and a batched stream of 100 unit updates to the other player.

#include <benchmark/benchmark.h>

#include "platform/net/message_codec.h"
#include "platform/net/server_core.h"

namespace {

using namespace platform;
using namespace platform::net;

class CountingOutput final : public ServerOutput {
public:
    void send(PeerId, std::span<const std::uint8_t> bytes, Channel) override {
        ++messages;
        bytesOut += bytes.size();
    }
    void disconnect(PeerId) override {}
    std::uint64_t messages = 0;
    std::uint64_t bytesOut = 0;
};

// A room of two: the master client is connection 1 (actor 1), the client connection 2 (actor 2).
struct Room {
    CountingOutput output;
    // No clock moves here, so no message rate can refill.
    ServerCore core{ServerSettings{.messagesPerSecond = 0}, output, {}};
    Room() {
        for (PeerId p : {1u, 2u}) {
            core.connected(p);
            core.received(
                p, encode(Hello{.protocol = protocolVersion, .gameVersion = "1", .nickName = "x"}).bytes);
        }
        core.received(1, encode(CreateRoom{.maxPlayers = 2}).bytes);
        core.received(2, encode(JoinRandom{}).bytes);
    }
};

void relayCallToMaster(benchmark::State& state) {
    Room room;
    std::vector<std::uint8_t> call =
        encode(Rpc{.roomId = 1,
                   .actor = 0,
                   .target = RpcTarget::MasterClient,
                   .viewId = 2000001,
                   .operation = "ClientSpawn",
                   .args = {Value(Vector3{3, 0.25f, -8}), Value(std::int32_t(2))}})
            .bytes;
    for (auto _ : state) room.core.received(2, call);
    state.SetItemsProcessed(std::int64_t(room.core.relayedMessages()));
    state.SetBytesProcessed(std::int64_t(room.output.bytesOut));
}
BENCHMARK(relayCallToMaster);

void relayStreamOf100Units(benchmark::State& state) {
    Room room;
    Stream batch{.roomId = 1, .actor = 0, .updates = {}};
    for (int i = 0; i < 100; ++i)
        batch.updates.push_back(
            {1000001 + i,
             {Value(100.0f), Value(Vector3{1, 0, 2}), Value(Quaternion{0, 0.38f, 0, 0.92f}), Value(true),
              Value(Vector3{0, 3, 9})}});
    std::vector<std::uint8_t> bytes = encode(batch).bytes;
    for (auto _ : state) room.core.received(1, bytes);
    state.SetItemsProcessed(std::int64_t(room.core.relayedMessages()));
    state.SetBytesProcessed(std::int64_t(room.output.bytesOut));
}
BENCHMARK(relayStreamOf100Units);

}  // namespace
