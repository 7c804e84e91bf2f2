// libFuzzer target for remote-call arguments: values as the wire carries them, sent by the master
// client (or another player) to an operation of the duel's networked objects that another device may
// call, heard by the client device in a battle that has just begun. The arguments are checked
// against the operation's declared ranges before it runs.
//
// Input: a byte choosing the operation, a byte choosing the caller, then the arguments as a
// counted list of wire values.

#include <cstdint>
#include <span>

#include "fuzz/remote_call_setting.h"
#include "fuzz/scripted_client.h"
#include "platform/net/message_codec.h"
#include "platform/net/protocol.h"
#include "platform/net/wire_reader.h"

namespace {
// Made once: playing the duel to its start takes two devices a few hundred frames.
const fuzz::RemoteCallSetting& setting() {
    static const fuzz::RemoteCallSetting made = fuzz::RemoteCallSetting::make();
    return made;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (setting().targets.empty()) __builtin_trap();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform::net;
    if (size < 2) return 0;
    const fuzz::RemoteCallSetting& s = setting();
    const fuzz::RemoteCallTarget& target = s.targets[data[0] % s.targets.size()];
    Rpc call{.roomId = s.roomId, .actor = s.masterActor, .target = RpcTarget::All, .viewId = target.viewId,
             .operation = target.operation, .args = {}};
    if (data[1] % 4 == 1) call.actor = s.localActor;
    if (data[1] % 4 == 2) call.actor = s.localActor + 1;
    WireReader reader(std::span<const std::uint8_t>(data + 2, size - 2));
    reader.values(call.args, limits::rpcArguments);
    if (!reader.ok() || !encode(call).error.empty()) return 0;
    fuzz::ScriptedClient client(s.script(call));
    client.play(10);
    return 0;
}
