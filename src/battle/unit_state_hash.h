#pragma once

#include <cstdint>

namespace platform {
class Scene;
}

namespace battle {

// A hash of every unit's position, health and target, in creation order: two runs of a battle
// that agree on it agree on where the fight stands, to the bit.
std::uint64_t unitStateHash(const platform::Scene& scene);

}  // namespace battle
