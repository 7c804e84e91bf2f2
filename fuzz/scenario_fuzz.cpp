// libFuzzer target for scenario files: the reader, then the events fired into a Sandbox run.

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "apps/ramparts/game_types.h"
#include "platform/app/app.h"
#include "platform/app/scenario.h"
#include "platform/content/content_error.h"
#include "platform/scene/scene_manager.h"

namespace {
// Events later than this are read and checked but not fired, so one input stays fast.
constexpr std::uint64_t framesRun = 12;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform;
    Json doc = Json::parse(std::string_view(reinterpret_cast<const char*>(data), size), nullptr, false);
    if (doc.is_discarded()) return 0;
    std::optional<Scenario> scenario;
    try {
        scenario = Scenario::parse(doc, "fuzz.json");
    } catch (const ContentError&) {
        return 0;
    }
    App::Options options;
    options.registerTypes = ramparts::gameHooks().registerTypes;
    App app(options);
    app.scenes().loadSceneNow("Sandbox");
    for (std::uint64_t f = 0; f < framesRun; ++f) {
        scenario->apply(app, f);
        app.tick(1.0 / 60);
    }
    return 0;
}
