#pragma once

#include <nlohmann/json.hpp>

namespace platform::ads {

class SimulatedAdNetwork;

// The dump's "ads": every ad that went on screen, and what is on screen now.
nlohmann::json dumpAds(const SimulatedAdNetwork& network);

}  // namespace platform::ads
