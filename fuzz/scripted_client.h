#pragma once

#include <memory>
#include <span>
#include <vector>

#include "fuzz/message_frames.h"
#include "platform/app/app.h"

namespace fuzz {

// The duel's client device with a ScriptedConnection for its server: on the duel menu, it asks for
// a battle and then hears only what the script says, one poll a frame.
class ScriptedClient {
public:
    explicit ScriptedClient(std::vector<Bytes> script);

    // Runs a frame for each poll of the script, then `extraFrames` more.
    void play(int extraFrames);
    platform::App& app() { return *device; }

private:
    std::unique_ptr<platform::App> device;
    int polls = 1;
};

}  // namespace fuzz
