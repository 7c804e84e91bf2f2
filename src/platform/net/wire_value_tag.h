#pragma once

#include <cstdint>

#include "platform/net/protocol.h"

namespace platform::net {

// The type byte in front of every value on the wire. Numbered apart from ValueType, so that the
// engine's enum may change without changing the protocol.
namespace WireValueTag {
inline constexpr std::uint8_t Bool = 1;
inline constexpr std::uint8_t Int = 2;
inline constexpr std::uint8_t Float = 3;
inline constexpr std::uint8_t Text = 4;
inline constexpr std::uint8_t IntArray = 5;
inline constexpr std::uint8_t Vector3 = 6;
inline constexpr std::uint8_t Quaternion = 7;
}  // namespace WireValueTag

}  // namespace platform::net
