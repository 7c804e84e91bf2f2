/*
 * Turns sprites.json into a map from names to looks and answers lookups from it. There are two
 * paths through parse: checkSpriteName reads the file afresh and fails on a fault, while the
 * library reads it once, on the first lookup, and logs the fault. Lookups call load themselves, so
 * callers need no set-up step.
 */
#include "platform/ui/sprite_library.h"

#include <array>
#include <filesystem>
#include <string_view>
#include <utility>

#include "platform/content/codec.h"
#include "platform/content/content.h"
#include "platform/core/log.h"
#include "platform/ui/sprite_codec.h"

namespace platform {

// The array's size is written out, so a new shape needs a row here and a higher count.
template <>
struct EnumNames<SpriteShape> {
    static constexpr std::array<std::pair<std::string_view, SpriteShape>, 5> table{
        {{"box", SpriteShape::Box},
         {"roundedBox", SpriteShape::RoundedBox},
         {"circle", SpriteShape::Circle},
         {"triangle", SpriteShape::Triangle},
         {"diamond", SpriteShape::Diamond}}};
};

namespace {
// Three numbers make an opaque colour: [0.2, 0.4, 0.9] gets alpha 1.
Color readColor(const JsonCursor& c) {
    std::size_t n = c.array().size();
    if (n != 3 && n != 4) c.fail("expected [r, g, b] or [r, g, b, a]");
    return {c[0].number(), c[1].number(), c[2].number(), n == 4 ? c[3].number() : 1.0f};
}
}  // namespace

// Keys left out keep the defaults of SpriteLook, so { "label": "K" } is a white box with a black
// K. A misspelt key is refused by onlyKeys instead of being ignored.
std::map<std::string, SpriteLook, std::less<>> SpriteLibrary::parse(const Json& doc,
                                                                    const std::string& file) {
    JsonCursor root(doc, file);
    root.onlyKeys({"sprites"});
    JsonCursor sprites = root["sprites"];
    std::map<std::string, SpriteLook, std::less<>> out;
    for (auto it = sprites.object().begin(); it != sprites.json().end(); ++it) {
        JsonCursor s = sprites[it.key()];
        s.onlyKeys({"shape", "color", "border", "borderWidth", "label", "labelColor"});
        if (it.key().empty()) s.fail("a sprite needs a name");
        SpriteLook look;
        if (s.has("shape")) {
            std::string shape = s["shape"].text();
            bool known = false;
            for (const auto& [name, value] : EnumNames<SpriteShape>::table)
                if (name == shape) {
                    look.shape = value;
                    known = true;
                }
            // The message spells out the shape names by hand, so it has to change along with the
            // table.
            if (!known)
                s["shape"].fail("unknown shape \"" + shape +
                                "\" (box, roundedBox, circle, triangle, diamond)");
        }
        if (s.has("color")) look.color = readColor(s["color"]);
        if (s.has("border")) look.border = readColor(s["border"]);
        if (s.has("borderWidth")) look.borderWidth = s["borderWidth"].number();
        if (s.has("label")) look.label = s["label"].text();
        if (s.has("labelColor")) look.labelColor = readColor(s["labelColor"]);
        out.emplace(it.key(), std::move(look));
    }
    return out;
}

void checkSpriteName(const std::string& name, const JsonCursor& where, const ParseContext& ctx) {
    // With an error code, a failing file query counts as a missing file and is reported through
    // `where` instead of throwing a filesystem error.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(ctx.content.root() / "sprites.json", ec))
        where.fail("no sprite \"" + name + "\": the content has no sprites.json");
    // The whole document is parsed, so a fault in another sprite also fails this check.
    auto looks = SpriteLibrary::parse(ctx.content.readJson("sprites.json"), ctx.content.displayName("sprites.json"));
    if (!looks.count(name)) where.fail("no sprite \"" + name + "\" in " + ctx.content.displayName("sprites.json"));
}

void SpriteLibrary::load() {
    if (loaded) return;
    // Set before reading, so a missing or bad file is not tried and logged again at each lookup.
    // Later edits to the file go unseen by this library.
    loaded = true;
    if (!std::filesystem::is_regular_file(content.root() / "sprites.json")) return;
    try {
        // parse throws before the assignment, so a bad file leaves looks empty, not half filled.
        looks = parse(content.readJson("sprites.json"), content.displayName("sprites.json"));
    } catch (const ContentError& e) {
        log.write(e.what());
    }
}

const SpriteLook* SpriteLibrary::find(std::string_view name) {
    if (name.empty()) return nullptr;
    load();
    // The map's transparent comparison finds a string_view without building a string.
    if (auto it = looks.find(name); it != looks.end()) return &it->second;
    // insert reports true only the first time a name goes in, which limits the log to one line per
    // name.
    if (reportedUnknown.insert(std::string(name)).second)
        log.write("No sprite \"" + std::string(name) + "\" in " + content.displayName("sprites.json"));
    return nullptr;
}

// Unlike find, this logs nothing for an unknown name.
bool SpriteLibrary::contains(std::string_view name) {
    load();
    return looks.find(name) != looks.end();
}

std::size_t SpriteLibrary::size() {
    load();
    return looks.size();
}

}  // namespace platform
