#pragma once

// A fuzz input that stands for what a server sends a client: messages, each a two-byte
// little-endian length and its bytes, in order; a message of length 0 ends what one poll of the
// connection delivers, so the input also says which frame each message arrives in.

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace fuzz {

using Bytes = std::vector<std::uint8_t>;

// The messages of one poll after another; an empty Bytes marks the end of a poll.
inline std::vector<Bytes> splitFrames(std::span<const std::uint8_t> input) {
    std::vector<Bytes> out;
    std::size_t at = 0;
    while (at + 2 <= input.size()) {
        std::size_t length = input[at] | std::size_t(input[at + 1]) << 8;
        at += 2;
        length = std::min(length, input.size() - at);
        out.emplace_back(input.begin() + std::ptrdiff_t(at), input.begin() + std::ptrdiff_t(at + length));
        at += length;
    }
    return out;
}

inline void appendFrame(Bytes& out, std::span<const std::uint8_t> message) {
    out.push_back(std::uint8_t(message.size() & 0xff));
    out.push_back(std::uint8_t(message.size() >> 8));
    out.insert(out.end(), message.begin(), message.end());
}

}  // namespace fuzz
