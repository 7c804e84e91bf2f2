#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/message_frames.h"
#include "platform/core/value_range.h"
#include "platform/net/messages.h"

namespace fuzz {

// An operation of a networked object of the duel that another device may call, with the ranges
// its arguments are declared to keep to.
struct RemoteCallTarget {
    std::int32_t viewId = 0;
    std::string operation;
    std::vector<platform::ValueRange> arguments;
};

// The client device of a duel that has just begun, as a script that brings it there, and every
// remote call it could be sent.
struct RemoteCallSetting {
    Bytes start;
    std::uint32_t roomId = 0;
    std::int32_t masterActor = 0;
    std::int32_t localActor = 0;
    std::vector<RemoteCallTarget> targets;

    static RemoteCallSetting make();
    // The start, then the call in a poll of its own.
    std::vector<Bytes> script(const platform::net::Rpc& call) const;
};

}  // namespace fuzz
