#pragma once

#include "fuzz/message_frames.h"

namespace fuzz {

enum class DuelStretch { ToTheStart, ToTheEnd };

// Plays a duel between two devices on a loopback room server, from the menu to the start of the
// battle, or on through damage, a fallen segment and the end, and returns what the server sent the
// second player (the client), framed for a ScriptedConnection.
Bytes recordDuel(DuelStretch stretch);

}  // namespace fuzz
