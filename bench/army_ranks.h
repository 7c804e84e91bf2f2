// Where the benches stand two armies: in ranks filling each side's half of the field.
#pragma once

#include "platform/core/vector3.h"

namespace battle_bench {

// The place of unit `i` of `perSide` on `side` (0 at negative z, 1 at positive), 25 abreast (10 for
// small armies) and as many ranks deep as it takes to fill 40 m.
inline platform::Vector3 rankPlace(int side, int i, int perSide) {
    const int columns = perSide < 50 ? 10 : 25;
    const int rows = (perSide + columns - 1) / columns;
    const float x = -17 + 34.0f * (float(i % columns) + 0.5f) / float(columns);
    const float depth = 40.0f * (float(i / columns) + 0.5f) / float(rows);
    return {x, 0, side == 0 ? -2 - depth : 2 + depth};
}

}  // namespace battle_bench
