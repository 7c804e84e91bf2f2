// Bytes on the wire per unit-stream update (health, position, rotation, attacking, arrow force) with
// 100 views batched, in one message and split to fit datagrams, and the cost of writing and reading
// such a batch. framing_per_update is what an update costs beyond its values.

#include <benchmark/benchmark.h>

#include <algorithm>

#include "platform/net/message_codec.h"

namespace {

using namespace platform;
using namespace platform::net;

// Values alone of one unit update: health, position, rotation, attacking, arrow force.
constexpr double unitValueBytes = 4 + 12 + 16 + 1 + 12;

Stream unitBatch(int views) {
    Stream batch{.roomId = 1, .actor = 1, .updates = {}};
    for (int i = 0; i < views; ++i)
        batch.updates.push_back({1000001 + i,
                                 {Value(87.5f), Value(Vector3{12.5f, 0, -40.25f}),
                                  Value(Quaternion{0, 0.3826834f, 0, 0.9238795f}), Value(i % 2 == 0),
                                  Value(Vector3{0, 4.5f, 11})}});
    return batch;
}

void encodeUnitStream(benchmark::State& state) {
    Stream batch = unitBatch(100);
    std::size_t bytes = 0;
    for (auto _ : state) {
        Encoded e = encode(batch);
        bytes = e.bytes.size();
        benchmark::DoNotOptimize(e.bytes.data());
    }
    state.counters["message_bytes"] = double(bytes);
    state.counters["bytes_per_update"] = double(bytes) / 100.0;
    state.counters["framing_per_update"] = double(bytes) / 100.0 - unitValueBytes;
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(encodeUnitStream);

void decodeUnitStream(benchmark::State& state) {
    std::vector<std::uint8_t> bytes = encode(unitBatch(100)).bytes;
    for (auto _ : state) {
        Decoded d = decode(bytes);
        benchmark::DoNotOptimize(d.message);
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(decodeUnitStream);

// As sent: split into messages that each fit one datagram.
void encodeUnitStreamBatches(benchmark::State& state) {
    Stream batch = unitBatch(100);
    StreamBatch out;
    for (auto _ : state) {
        out = encodeStreamBatch(batch.roomId, batch.actor, batch.updates);
        benchmark::DoNotOptimize(out.messages.data());
    }
    std::size_t bytes = 0, largest = 0;
    for (const auto& m : out.messages) {
        bytes += m.size();
        largest = std::max(largest, m.size());
    }
    state.counters["messages"] = double(out.messages.size());
    state.counters["largest_message_bytes"] = double(largest);
    state.counters["bytes_per_update"] = double(bytes) / 100.0;
    state.counters["framing_per_update"] = double(bytes) / 100.0 - unitValueBytes;
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(encodeUnitStreamBatches);

// The same update for a unit that is not an archer: no arrow force.
void encodeUnitStreamWithoutArrowForce(benchmark::State& state) {
    Stream batch = unitBatch(100);
    for (auto& u : batch.updates) u.values.pop_back();
    std::size_t bytes = 0;
    for (auto _ : state) bytes = encode(batch).bytes.size();
    state.counters["bytes_per_update"] = double(bytes) / 100.0;
}
BENCHMARK(encodeUnitStreamWithoutArrowForce);

}  // namespace
