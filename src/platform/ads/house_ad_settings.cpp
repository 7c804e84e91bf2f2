/*
 * Reads the settings of the simulated ad network from a JSON file on top of built-in defaults.
 * load() parses the text and apply() checks and takes over each key that is present. A file with a
 * content error is logged and leaves the defaults in force.
 */
#include "platform/ads/house_ad_settings.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/content/content_error.h"
#include "platform/content/json_cursor.h"
#include "platform/content/json_text.h"
#include "platform/core/log.h"

namespace platform::ads {

namespace {

double seconds(const JsonCursor& c) {
    double v = c.number();
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (!(v >= 0 && v <= 3600)) c.fail("expected seconds from 0 to 3600");
    return v;
}

double chance(const JsonCursor& c) {
    double v = c.number();
    if (!(v >= 0 && v <= 1)) c.fail("expected a chance from 0 to 1");
    return v;
}

Color color(const JsonCursor& c) {
    // The length is checked before the four channels are indexed. [1, 0.5, 0, 1] passes, while
    // channels given from 0 to 255 are refused.
    if (c.array().size() != 4) c.fail("expected [r, g, b, a]");
    Color out{c[0].number(), c[1].number(), c[2].number(), c[3].number()};
    for (float v : {out.r, out.g, out.b, out.a})
        if (!(v >= 0 && v <= 1)) c.fail("colour channels go from 0 to 1");
    return out;
}

}  // namespace

void HouseAdSettings::apply(const JsonCursor& c) {
    c.object();
    c.onlyKeys({"loadLatency", "showLatency", "fillRate", "loadFailureRate", "showFailureRate", "countdown",
                "autoClose", "rewardAmount", "currencyCode", "paidValue", "adapters", "houseAds"});
    // Changes go into a copy that replaces the settings only at the end, so an exception halfway
    // leaves them as they were. Keys that are absent keep their current value.
    HouseAdSettings s = *this;
    if (c.has("loadLatency")) s.loadLatency = seconds(c["loadLatency"]);
    if (c.has("showLatency")) s.showLatency = seconds(c["showLatency"]);
    if (c.has("fillRate")) s.fillRate = chance(c["fillRate"]);
    if (c.has("loadFailureRate")) s.loadFailureRate = chance(c["loadFailureRate"]);
    if (c.has("showFailureRate")) s.showFailureRate = chance(c["showFailureRate"]);
    if (c.has("countdown")) s.countdown = seconds(c["countdown"]);
    if (c.has("autoClose")) s.autoClose = seconds(c["autoClose"]);
    // Read as a double so that 10.9 stays 10.9; any size, so a test can offer a reward to refuse.
    if (c.has("rewardAmount")) {
        if (!c["rewardAmount"].json().is_number()) c["rewardAmount"].fail("expected a number");
        s.rewardAmount = c["rewardAmount"].json().get<double>();
    }
    if (c.has("currencyCode")) {
        s.currencyCode = c["currencyCode"].text();
        if (s.currencyCode.size() != 3) c["currencyCode"].fail("expected a three-letter currency code");
    }
    if (c.has("paidValue")) {
        s.paidValue = c["paidValue"].integer();
        if (s.paidValue < 0) c["paidValue"].fail("expected 0 or more");
    }
    if (c.has("adapters")) {
        JsonCursor list = c["adapters"];
        // The given list replaces the current one and is not added to it; an empty list leaves no
        // adapters.
        s.adapters.clear();
        for (std::size_t i = 0; i < list.array().size(); ++i) {
            JsonCursor a = list[i];
            a.onlyKeys({"name", "ready"});
            s.adapters.push_back(
                {a["name"].text(), a["ready"].boolean() ? AdapterState::Ready : AdapterState::NotReady});
        }
    }
    if (c.has("houseAds")) {
        JsonCursor list = c["houseAds"];
        // Unlike the adapters, this list may not be empty, so applying it always leaves at least
        // one ad to show.
        if (list.array().empty() || list.array().size() > 64) list.fail("expected 1 to 64 house ads");
        s.houseAds.clear();
        for (std::size_t i = 0; i < list.array().size(); ++i) {
            JsonCursor a = list[i];
            a.onlyKeys({"title", "text", "color"});
            HouseAd ad{a["title"].text(), a["text"].text()};
            if (a.has("color")) ad.color = color(a["color"]);
            s.houseAds.push_back(std::move(ad));
        }
    }
    *this = std::move(s);
}

HouseAdSettings HouseAdSettings::load(const std::filesystem::path& file, Log& log) {
    HouseAdSettings s;
    std::ifstream in(file);
    // A file that cannot be opened is no error: the defaults are returned without a log entry.
    if (!in) return s;
    std::string name = "content/" + file.filename().string();
    try {
        std::stringstream text;
        text << in.rdbuf();
        Json doc = parseJsonText(text.str(), name);
        s.apply(JsonCursor(doc, name));
    } catch (const ContentError& e) {
        // The settings are still the defaults here, since apply() commits nothing before it has
        // read everything.
        log.write(std::string(e.what()) + "; using the built-in ad settings");
    }
    return s;
}

}  // namespace platform::ads
