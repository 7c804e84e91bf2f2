/*
 * Cleans player names and formats battle times. cleanNickName walks the input one UTF-8 sequence
 * at a time through decode, then drops, copies or stops at each.
 */
#include "duel/duel_text.h"

#include <cmath>
#include <cstdint>

namespace duel {

namespace {

// Counts bytes, not characters: 16 two-byte letters fill it.
constexpr std::size_t nickNameBytes = 32;

// Length of the well-formed UTF-8 sequence at `at` and its code point; 0 for an invalid one.
std::size_t decode(std::string_view s, std::size_t at, char32_t& code) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char lead = byte(at);
    std::size_t length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xE  ? 3
                         : (lead >> 3) == 0x1E ? 4
                                               : 0;
    if (length == 0 || at + length > s.size()) return 0;
    code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    // Smallest code point that needs each length. It rejects overlong forms: C0 80 decodes to 0,
    // below the 0x80 required for two bytes. Surrogates and values above 0x10FFFF are refused as
    // well.
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029; }

}  // namespace

std::string cleanNickName(std::string_view name) {
    std::string out;
    for (std::size_t at = 0; at < name.size();) {
        char32_t code = 0;
        std::size_t length = decode(name, at, code);
        if (length == 0) {
            // Skips a single byte, so a valid character right after a broken lead byte is still
            // found.
            ++at;
            continue;
        }
        if (!isControl(code)) {
            // Stops instead of skipping, so a shorter character further on is not pulled forward
            // into the gap.
            if (out.size() + length > nickNameBytes) break;
            out.append(name.substr(at, length));
        }
        at += length;
    }
    return out;
}

std::string durationText(float seconds) {
    // NaN, infinity and negative times become 0, which keeps the conversion to long below defined
    // for them.
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    long minutes = long(seconds / 60);
    float rest = std::fmod(seconds, 60.0f);
    std::string text = minutes < 10 ? "0" : "";
    text += std::to_string(minutes);
    text += rest < 10 ? ":0" : ":";
    text += std::to_string(int(rest));
    return text;
}

}  // namespace duel
