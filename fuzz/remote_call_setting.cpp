/*
 * Records a duel up to its start, then replays it to a scripted client to learn the room, the two
 * actors and the operations marked remote. The recording is kept, so script() can bring a fresh
 * client to the same point before it delivers one call.
 */
#include "fuzz/remote_call_setting.h"

#include "fuzz/duel_recording.h"
#include "fuzz/scripted_client.h"
#include "platform/content/type_registry.h"
#include "platform/net/message_codec.h"
#include "platform/net/network_view.h"
#include "platform/net/service.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace fuzz {

using namespace platform;

RemoteCallSetting RemoteCallSetting::make() {
    RemoteCallSetting s;
    s.start = recordDuel(DuelStretch::ToTheStart);
    // Messages that do not decode are passed over; if several Joined messages occur, the last
    // one's room stays.
    for (const Bytes& m : splitFrames(s.start)) {
        net::Decoded d = net::decode(m);
        if (d.message)
            if (auto* joined = std::get_if<net::Joined>(&*d.message)) s.roomId = joined->roomId;
    }
    ScriptedClient client(splitFrames(s.start));
    client.play(10);
    App& app = client.app();
    s.masterActor = app.network().masterActor();
    s.localActor = app.network().localActor();
    // The order found here numbers the targets, and the seeds' first byte relies on it.
    for (auto* view : app.scene().findObjectsOfType<net::NetworkView>())
        for (const auto& c : view->gameObject().components())
            if (c->typeInfo())
                for (const OperationInfo& op : c->typeInfo()->operations)
                    if (op.remote) s.targets.push_back({view->id(), op.name, op.remote->arguments});
    return s;
}

std::vector<Bytes> RemoteCallSetting::script(const net::Rpc& call) const {
    std::vector<Bytes> out = splitFrames(start);
    out.push_back(net::encode(call).bytes);
    // An empty message is the poll mark that ends the call's own poll.
    out.emplace_back();
    return out;
}

}  // namespace fuzz
