#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/content/json_cursor.h"
#include "platform/core/vector2.h"
#include "platform/render/window/view_frustum.h"
#include "support/game_run.h"
#include "support/scratch_folder.h"
#include "test_paths.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

struct Pixel {
    int r = 0, g = 0, b = 0;
    int distance(Pixel o) const {
        return std::max({std::abs(r - o.r), std::abs(g - o.g), std::abs(b - o.b)});
    }
};

class Picture {
public:
    explicit Picture(const fs::path& file) {
        int channels = 0;
        data.reset(stbi_load(file.c_str(), &w, &h, &channels, 3));
    }
    bool loaded() const { return data != nullptr; }
    int width() const { return w; }
    int height() const { return h; }
    // From the bottom left, as the game counts pixels.
    Pixel at(float x, float y) const {
        int px = std::clamp(int(x), 0, w - 1), py = std::clamp(h - 1 - int(y), 0, h - 1);
        const unsigned char* p = data.get() + (std::size_t(py) * std::size_t(w) + std::size_t(px)) * 3;
        return {p[0], p[1], p[2]};
    }
    // The colour most often seen in the rows from `fromY` up to `toY` (pixels from the bottom).
    Pixel commonestColour(int fromY, int toY) const {
        std::map<std::tuple<int, int, int>, int> counts;
        for (int y = fromY; y < toY; y += 3)
            for (int x = 0; x < w; x += 3) {
                Pixel p = at(float(x), float(y));
                ++counts[{p.r, p.g, p.b}];
            }
        auto best = std::max_element(counts.begin(), counts.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
        if (best == counts.end()) return {};
        auto [r, g, b] = best->first;
        return {r, g, b};
    }
    std::size_t distinctColours() const {
        std::set<int> seen;
        for (int i = 0; i < w * h; i += 7) {
            const unsigned char* p = data.get() + std::size_t(i) * 3;
            seen.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
        }
        return seen.size();
    }

private:
    struct Free {
        void operator()(unsigned char* p) const { stbi_image_free(p); }
    };
    std::unique_ptr<unsigned char, Free> data;
    int w = 0, h = 0;
};

// The battle when it exists, the sandbox until then.
std::string smokeScene() {
    return fs::exists(fs::path(RAMPARTS_CONTENT_DIR) / "scenes" / "Battle.json") ? "Battle" : "Sandbox";
}

class WindowSmoke : public testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    }
    test::ScratchFolder dir;
};

// Runs the game for the smoke scene and returns the picture; the state dump goes to dump.json.
Picture runGame(const test::ScratchFolder& dir, const std::string& scene) {
    fs::path shot = dir / "shot.png";
    std::vector<std::string> arguments{"--scene", scene};
    // The battle is seen after its start panel has been pressed away.
    if (scene == "Battle")
        arguments.insert(arguments.end(), {"--frames", "150", "--input",
                                           test::testDataFile("window/scenarios/start_battle.json")});
    else
        arguments.insert(arguments.end(), {"--frames", "20"});
    arguments.insert(arguments.end(), {"--screen", "960x540", "--screenshot", shot.string()});
    // The GL driver and the desktop bus keep allocations until exit, out of the leak check's sight
    // once the driver is unloaded; our own code's leaks are checked in-process by the renderer tests.
    test::GameRun run = test::runGame(arguments, dir, {.environment = {"ASAN_OPTIONS=detect_leaks=0"}});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.errors;
    return Picture(shot);
}

TEST_F(WindowSmoke, TheExecutableWritesARealPicture) {
    Picture pic = runGame(dir, smokeScene());
    ASSERT_TRUE(pic.loaded());
    EXPECT_EQ(pic.width(), 960);
    EXPECT_EQ(pic.height(), 540);
    EXPECT_GT(pic.distinctColours(), 20u) << "one flat colour is not a picture";
    // The sky is above the field: blue over green.
    Pixel sky = pic.at(480, 530);
    EXPECT_GT(sky.b, sky.r);
    Pixel field = pic.at(480, 60);
    EXPECT_GT(field.distance(sky), 40);
}

TEST_F(WindowSmoke, BattleShowsBothCastlesAndTheInterface) {
    if (smokeScene() != "Battle") GTEST_SKIP() << "no Battle scene yet";
    Picture pic = runGame(dir, "Battle");
    ASSERT_TRUE(pic.loaded());
    std::ifstream in(dir / "dump.json");
    Json dump = Json::parse(in);

    // The main camera as the dump has it, projecting as the renderer does.
    ViewFrustum view;
    bool haveCamera = false;
    auto vec = [](const Json& j) { return Vector3{j[0].get<float>(), j[1].get<float>(), j[2].get<float>()}; };
    for (const Json& o : dump["objects"]) {
        if (o["tag"] != "MainCamera" || !o["activeInHierarchy"].get<bool>()) continue;
        for (const Json& c : o["components"]) {
            if (c["type"] != "Camera") continue;
            view.position = vec(o["position"]);
            const Json& r = o["rotation"];
            view.rotation = {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
            view.fieldOfView = c["fields"]["fieldOfView"].get<float>();
            view.nearPlane = c["fields"]["nearClipPlane"].get<float>();
            view.farPlane = c["fields"]["farClipPlane"].get<float>();
            haveCamera = true;
        }
        if (haveCamera) break;
    }
    ASSERT_TRUE(haveCamera);
    view.aspect = float(pic.width()) / float(pic.height());
    Matrix4 viewProjection = view.viewProjection();
    auto project = [&](Vector3 world) {
        Vector3 ndc = viewProjection.transformPoint(world);
        return Vector2{(ndc.x + 1) / 2 * float(pic.width()), (ndc.y + 1) / 2 * float(pic.height())};
    };

    Pixel sky = pic.commonestColour(pic.height() * 2 / 3, pic.height());
    Vector2 g = project({15, 0, 0});
    Pixel ground = pic.at(g.x, g.y);
    std::map<long, std::string> castleOf;
    for (const Json& o : dump["objects"]) {
        std::string tag = o["tag"];
        if (tag == "Player Castle" || tag == "Enemy Castle") castleOf[o["id"].get<long>()] = tag;
    }
    std::map<std::string, int> parts, seen;
    for (const Json& o : dump["objects"]) {
        if (o["parent"].is_null() || !o["activeInHierarchy"].get<bool>()) continue;
        auto owner = castleOf.find(o["parent"].get<long>());
        if (owner == castleOf.end()) continue;
        bool mesh = false;
        for (const Json& c : o["components"]) mesh = mesh || c["type"] == "MeshRenderer";
        if (!mesh) continue;
        ++parts[owner->second];
        Vector2 p = project(vec(o["position"]));
        if (p.x < 0 || p.y < 0 || p.x >= float(pic.width()) || p.y >= float(pic.height())) continue;
        Pixel c = pic.at(p.x, p.y);
        if (c.distance(sky) > 25 && c.distance(ground) > 25) ++seen[owner->second];
    }
    for (const char* tag : {"Player Castle", "Enemy Castle"}) {
        EXPECT_GT(parts[tag], 0) << tag;
        EXPECT_GE(seen[tag] * 5, parts[tag] * 4)
            << tag << ": " << seen[tag] << " of " << parts[tag] << " parts visible";
    }

    // Nothing but sky lies above the far castle, except the interface along the top of the screen.
    int band = pic.height() / 10, other = 0, all = 0;
    for (int y = pic.height() - band; y < pic.height(); y += 2)
        for (int x = 0; x < pic.width(); x += 2, ++all)
            if (pic.at(float(x), float(y)).distance(sky) > 30) ++other;
    EXPECT_GT(other * 20, all) << "no interface along the top of the screen";
}

}  // namespace
}  // namespace platform
