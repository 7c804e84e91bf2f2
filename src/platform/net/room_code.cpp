/*
 * Draws, checks and tidies room codes; normalise() ends in isValid(), so both accept the same
 * alphabet and length.
 */
#include "platform/net/room_code.h"

#include <memory>
#include <random>

namespace platform::net {

bool RoomCode::isValid(std::string_view code) {
    if (code.size() != length) return false;
    for (char c : code)
        if (alphabet.find(c) == std::string_view::npos) return false;
    return true;
}

std::optional<std::string> RoomCode::normalise(std::string_view typed) {
    std::string code;
    for (char c : typed) {
        if (c == ' ' || c == '-' || c == '\t') continue;
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        code.push_back(c);
        // Stops at the seventh kept character, so a long text is never copied whole.
        if (code.size() > length) return std::nullopt;
    }
    if (!isValid(code)) return std::nullopt;
    return code;
}

std::string RoomCode::generate(const RandomSource& random) {
    // Rejection keeps every character equally likely.
    constexpr std::uint32_t n = std::uint32_t(alphabet.size());
    // The largest multiple of 31 that fits: 4294967295 % 31 is 3, so 4294967292 and above are
    // drawn again.
    constexpr std::uint32_t limit = UINT32_MAX - UINT32_MAX % n;
    std::string code;
    while (code.size() < length) {
        std::uint32_t r = random();
        if (r >= limit) continue;
        code.push_back(alphabet[r % n]);
    }
    return code;
}

RoomCode::RandomSource RoomCode::systemRandom() {
    auto device = std::make_shared<std::random_device>();
    // std::function needs a copyable target and std::random_device is not one, so the copies share
    // it.
    return [device] { return std::uint32_t((*device)()); };
}

}  // namespace platform::net
