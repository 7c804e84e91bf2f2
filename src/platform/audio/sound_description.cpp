/*
 * Turns a sound's JSON into a SoundDescription, checking keys and ranges as it goes. Absent
 * optional keys keep the struct's defaults, and the first fault ends the parse through the
 * cursor's fail(). The limits set here matter to synthesize(), which divides by the length without
 * a check of its own.
 */
#include "platform/audio/sound_description.h"

#include <array>
#include <string_view>
#include <utility>

#include "platform/content/json_cursor.h"

namespace platform {

namespace {
constexpr std::array<std::pair<std::string_view, WaveShape>, 5> waveNames{{{"sine", WaveShape::Sine},
                                                                           {"square", WaveShape::Square},
                                                                           {"triangle", WaveShape::Triangle},
                                                                           {"saw", WaveShape::Saw},
                                                                           {"noise", WaveShape::Noise}}};

float numberIn(const JsonCursor& c, float lo, float hi, const char* what) {
    float v = c.number();
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    // Both ends are allowed.
    if (!(v >= lo && v <= hi)) c.fail(std::string("expected ") + what);
    return v;
}
}  // namespace

SoundDescription SoundDescription::parse(const JsonCursor& c) {
    SoundDescription d;
    c.object();
    // A misspelt optional key is reported here instead of silently leaving its default.
    c.onlyKeys({"wave", "pitch", "pitchEnd", "length", "volume", "noise", "envelope"});
    if (c.has("wave")) {
        std::string w = c["wave"].text();
        bool known = false;
        for (auto [name, shape] : waveNames)
            if (name == w) {
                d.wave = shape;
                known = true;
            }
        if (!known) c["wave"].fail("unknown wave \"" + w + "\" (sine, square, triangle, saw or noise)");
    }
    d.length = numberIn(c["length"], 0.01f, 10, "a length in seconds from 0.01 to 10");
    if (c.has("pitch")) d.pitch = numberIn(c["pitch"], 20, 20000, "a pitch in Hz from 20 to 20000");
    // Must follow pitch: without a value of its own the end pitch copies the start, so a lone
    // "pitch" of 220 holds 220 Hz instead of sliding to the default 440.
    d.pitchEnd =
        c.has("pitchEnd") ? numberIn(c["pitchEnd"], 20, 20000, "a pitch in Hz from 20 to 20000") : d.pitch;
    if (c.has("volume")) d.volume = numberIn(c["volume"], 0, 1, "a volume from 0 to 1");
    if (c.has("noise")) d.noise = numberIn(c["noise"], 0, 1, "a noise amount from 0 to 1");
    if (c.has("envelope")) {
        JsonCursor e = c["envelope"];
        e.object();
        e.onlyKeys({"attack", "decay", "sustain", "release"});
        // Each time is checked alone. Their sum may exceed the length, which synthesize() handles
        // by scaling.
        if (e.has("attack")) d.attack = numberIn(e["attack"], 0, 10, "seconds from 0 to 10");
        if (e.has("decay")) d.decay = numberIn(e["decay"], 0, 10, "seconds from 0 to 10");
        if (e.has("sustain")) d.sustain = numberIn(e["sustain"], 0, 1, "a level from 0 to 1");
        if (e.has("release")) d.release = numberIn(e["release"], 0, 10, "seconds from 0 to 10");
    }
    return d;
}

}  // namespace platform
