#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform::net {

// The short code a player reads to a friend so that the friend can join their room: six of the
// capital letters and digits that cannot be taken for one another (no 0/O, 1/I/L).
class RoomCode {
public:
    static constexpr std::string_view alphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
    static constexpr std::size_t length = 6;
    // Uniform 32-bit numbers; the server hands in the system's random source.
    using RandomSource = std::function<std::uint32_t()>;

    static bool isValid(std::string_view code);
    // A code as a person types it: small letters raised, spaces and dashes left out. Empty when
    // what is left is not a valid code.
    static std::optional<std::string> normalise(std::string_view typed);
    static std::string generate(const RandomSource& random);
    // The operating system's random source, not a seeded sequence: codes must not be guessable
    // from one another.
    static RandomSource systemRandom();
};

}  // namespace platform::net
