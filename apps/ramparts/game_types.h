#pragma once

#include "platform/app/runner.h"

namespace ramparts {

// Everything the executable adds to the engine: the game's classes and its optional run parts.
platform::GameHooks gameHooks();

}  // namespace ramparts
