#pragma once

#include <string>
#include <string_view>

namespace duel {

// A player's name as it may be stored, sent, shown or logged: at most 32 bytes of valid UTF-8, cut
// between characters, with invalid bytes and control characters left out.
std::string cleanNickName(std::string_view name);

// Minutes and seconds of a battle: 65.3 gives "01:05", 600 gives "10:00", 6000 gives "100:00".
std::string durationText(float seconds);

}  // namespace duel
