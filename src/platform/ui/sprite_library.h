#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "platform/content/json_fwd.h"
#include "platform/core/color.h"

namespace platform {

class Content;
class Log;

enum class SpriteShape { Box, RoundedBox, Circle, Triangle, Diamond };

// How a sprite is drawn: a shape filling the widget's rectangle, optionally bordered and labelled.
struct SpriteLook {
    SpriteShape shape = SpriteShape::Box;
    Color color = Color::white();
    Color border = Color::clear();
    float borderWidth = 0;  // canvas units
    std::string label;      // a few letters drawn in the middle
    Color labelColor = Color::black();
};

// The sprites of content/sprites.json by name, read on first use:
//   { "sprites": { "knight": { "shape": "roundedBox", "color": [0.2, 0.4, 0.9], "label": "K" } } }
// A missing file is an empty library; a bad one is logged once and read as empty.
class SpriteLibrary {
public:
    SpriteLibrary(const Content& content, Log& log) : content(content), log(log) {}

    // Null for an empty or unknown name (an unknown one is logged once).
    const SpriteLook* find(std::string_view name);
    bool contains(std::string_view name);
    std::size_t size();

    // Reads a library document; throws ContentError naming `file` and the fault.
    static std::map<std::string, SpriteLook, std::less<>> parse(const Json& doc, const std::string& file);

private:
    void load();

    const Content& content;
    Log& log;
    bool loaded = false;
    std::map<std::string, SpriteLook, std::less<>> looks;
    std::set<std::string, std::less<>> reportedUnknown;
};

}  // namespace platform
