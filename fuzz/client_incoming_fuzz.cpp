// libFuzzer target for the client's side of the room service: what a server sends, framed by poll
// (message_frames.h), heard by the duel's client device from its menu on.

#include <cstdint>

#include "fuzz/scripted_client.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ScriptedClient client(fuzz::splitFrames({data, size}));
    client.play(10);
    return 0;
}
