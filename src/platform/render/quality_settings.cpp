/*
 * Holds the quality levels and copies the chosen one into the public detail fields. The
 * constructor starts from the built-in levels, lets load replace them from quality.json, and then
 * applies the default level. parse checks the whole document and returns its result without
 * touching any object, so a faulty file cannot leave half of its levels behind.
 */
#include "platform/render/quality_settings.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <string_view>
#include <utility>

#include "platform/content/codec.h"
#include "platform/content/json_cursor.h"
#include "platform/content/json_text.h"
#include "platform/core/log.h"

namespace platform {

template <>
struct EnumNames<AnisotropicFiltering> {
    static constexpr std::array<std::pair<std::string_view, AnisotropicFiltering>, 3> table{
        {{"disable", AnisotropicFiltering::Disable},
         {"enable", AnisotropicFiltering::Enable},
         {"forceEnable", AnisotropicFiltering::ForceEnable}}};
};

template <>
struct EnumNames<ShadowProjection> {
    static constexpr std::array<std::pair<std::string_view, ShadowProjection>, 2> table{
        {{"closeFit", ShadowProjection::CloseFit}, {"stableFit", ShadowProjection::StableFit}}};
};

namespace {
template <class E>
E enumFrom(const JsonCursor& c) {
    // The match is exact and case-sensitive: "closeFit" is accepted, "closefit" is not.
    std::string name = c.text();
    for (const auto& [n, v] : EnumNames<E>::table)
        if (n == name) return v;
    std::string known;
    for (const auto& [n, v] : EnumNames<E>::table) known += (known.empty() ? "" : ", ") + std::string(n);
    // No return follows, so this relies on fail throwing. For ShadowProjection the text reads
    // "expected one of closeFit, stableFit".
    c.fail("expected one of " + known);
}

// The text in what is only for the message, so it has to be changed together with the allowed
// list.
int oneOf(const JsonCursor& c, std::initializer_list<int> allowed, const std::string& what) {
    int v = c.integer();
    if (std::find(allowed.begin(), allowed.end(), v) == allowed.end()) c.fail("expected " + what);
    return v;
}

QualityPreset parseLevel(const JsonCursor& c) {
    c.object();
    // A new setting needs its key here as well as a read below.
    c.onlyKeys({"name", "antiAliasing", "vSyncCount", "masterTextureLimit", "blendWeights",
                "anisotropicFiltering", "shadowDistance", "shadowCascades", "shadowProjection"});
    QualityPreset p;
    // The name is the one key read without a has check. Any other key left out keeps the default
    // of QualityPreset, not the value of a built-in level of the same name.
    p.name = c["name"].text();
    if (c.has("antiAliasing"))
        p.antiAliasing = oneOf(c["antiAliasing"], {0, 2, 4, 8}, "0, 2, 4 or 8 samples");
    if (c.has("vSyncCount")) p.vSyncCount = oneOf(c["vSyncCount"], {0, 1, 2}, "0, 1 or 2");
    if (c.has("masterTextureLimit")) {
        p.masterTextureLimit = c["masterTextureLimit"].integer();
        if (p.masterTextureLimit < 0 || p.masterTextureLimit > 3)
            c["masterTextureLimit"].fail("expected 0 to 3");
    }
    if (c.has("blendWeights")) p.blendWeights = oneOf(c["blendWeights"], {1, 2, 4}, "1, 2 or 4 bones");
    if (c.has("anisotropicFiltering"))
        p.anisotropicFiltering = enumFrom<AnisotropicFiltering>(c["anisotropicFiltering"]);
    if (c.has("shadowDistance")) {
        p.shadowDistance = c["shadowDistance"].number();
        // Written as a negated range so that NaN, which fails both comparisons, is refused too.
        if (!(p.shadowDistance >= 0 && p.shadowDistance <= 10000))
            c["shadowDistance"].fail("expected 0 to 10000");
    }
    if (c.has("shadowCascades")) p.shadowCascades = oneOf(c["shadowCascades"], {0, 2, 4}, "0, 2 or 4");
    if (c.has("shadowProjection")) p.shadowProjection = enumFrom<ShadowProjection>(c["shadowProjection"]);
    return p;
}
}  // namespace

QualitySettings::QualitySettings(const std::filesystem::path& contentDir, Log& log) {
    presets = builtInLevels();
    // Index of "High" in the built-in list; load overwrites it only when the file parses.
    level = 3;
    load(contentDir / "quality.json", log);
    setQualityLevel(level);
}

std::vector<QualityPreset> QualitySettings::builtInLevels() {
    using A = AnisotropicFiltering;
    using S = ShadowProjection;
    // Values follow the declaration order of QualityPreset, so reordering its fields changes their
    // meaning here. "High" reads as 2 samples, vSync 1, full-size textures, 2 bone weights,
    // Enable, shadows to 70 units in 2 cascades, StableFit.
    return {
        {"Very Low", 0, 0, 1, 1, A::Disable, 0, 0, S::StableFit},
        {"Low", 0, 0, 0, 2, A::Disable, 20, 0, S::StableFit},
        {"Medium", 0, 1, 0, 2, A::Enable, 40, 0, S::StableFit},
        {"High", 2, 1, 0, 2, A::Enable, 70, 2, S::StableFit},
        {"Very High", 4, 1, 0, 4, A::ForceEnable, 100, 2, S::StableFit},
        {"Ultra", 8, 1, 0, 4, A::ForceEnable, 150, 4, S::StableFit},
    };
}

std::pair<std::vector<QualityPreset>, int> QualitySettings::parse(const Json& doc, const std::string& file) {
    JsonCursor root(doc, file);
    root.object();
    root.onlyKeys({"defaultLevel", "levels"});
    JsonCursor list = root["levels"];
    const Json& items = list.array();
    // setQualityLevel relies on this: with no levels its clamp would have an upper bound of -1,
    // below the lower one.
    if (items.empty()) list.fail("expected at least one level");
    std::vector<QualityPreset> out;
    for (std::size_t i = 0; i < items.size(); ++i) out.push_back(parseLevel(list[i]));
    // Without a defaultLevel the last level is chosen, so a file with four levels starts at index
    // 3.
    int def = int(out.size()) - 1;
    if (root.has("defaultLevel")) {
        def = root["defaultLevel"].integer();
        if (def < 0 || def >= int(out.size())) root["defaultLevel"].fail("expected the index of a level");
    }
    return {std::move(out), def};
}

void QualitySettings::load(const std::filesystem::path& file, Log& log) {
    std::ifstream in(file);
    if (!in) return;  // no file: the built-in levels
    // Only a label for error messages; the file itself was opened by its full path.
    std::string name = "content/" + file.filename().string();
    try {
        std::stringstream text;
        text << in.rdbuf();
        Json doc = parseJsonText(text.str(), name);
        // Results go into locals first. If parsing throws, presets and level still hold the
        // built-in values. Only ContentError is caught here; other exceptions leave the
        // constructor.
        auto [parsed, def] = parse(doc, name);
        presets = std::move(parsed);
        level = def;
    } catch (const ContentError& e) {
        log.write(std::string(e.what()) + "; using the built-in quality levels");
    }
}

void QualitySettings::setQualityLevel(int index) {
    // With six levels, 9 becomes 5 and -2 becomes 0.
    level = std::clamp(index, 0, int(presets.size()) - 1);
    const QualityPreset& p = presets[std::size_t(level)];
    // Each detail is overwritten, including any that was changed on its own since the last switch.
    // A field added to QualityPreset must be copied here to take effect.
    antiAliasing = p.antiAliasing;
    vSyncCount = p.vSyncCount;
    masterTextureLimit = p.masterTextureLimit;
    blendWeights = p.blendWeights;
    anisotropicFiltering = p.anisotropicFiltering;
    shadowDistance = p.shadowDistance;
    shadowCascades = p.shadowCascades;
    shadowProjection = p.shadowProjection;
}

std::vector<std::string> QualitySettings::names() const {
    std::vector<std::string> out;
    // Keeps the order of presets, so a position in this list is a valid argument for
    // setQualityLevel.
    for (const auto& p : presets) out.push_back(p.name);
    return out;
}

}  // namespace platform
