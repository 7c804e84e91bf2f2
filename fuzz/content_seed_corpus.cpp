// Writes the seed corpus of content_fuzz from the game's content: each scene with every template it
// uses, directly or through another template, and each template on its own in a scene of one instance.
//   content_seed_corpus CONTENT_FOLDER OUTPUT_FOLDER

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Walks the whole document, since a reference can sit at any depth. A value under either key that
// is not a string adds no name but is still searched for names inside it.
void collectNames(const Json& j, std::set<std::string>& names) {
    if (j.is_object()) {
        for (const char* key : {"instance", "template"})
            if (j.contains(key) && j[key].is_string()) names.insert(j[key].get<std::string>());
        for (const auto& item : j) collectNames(item, names);
    } else if (j.is_array()) {
        for (const auto& item : j) collectNames(item, names);
    }
}

// With exceptions off, a file that cannot be opened or parsed comes back as a discarded value,
// which callers test with is_discarded().
Json read(const fs::path& file) { return Json::parse(std::ifstream(file), nullptr, false); }

Json documentSet(const Json& scene, const fs::path& templates) {
    Json set = {{"scene", scene}, {"templates", Json::object()}};
    std::set<std::string> wanted, done;
    collectNames(scene, wanted);
    // Each template read may add more names to wanted. The done set ends the loop when templates
    // refer to each other: with A using B and B using A, the second A is dropped.
    while (!wanted.empty()) {
        std::string name = *wanted.begin();
        wanted.erase(wanted.begin());
        if (!done.insert(name).second) continue;
        Json t = read(templates / (name + ".json"));
        // A template that cannot be read is left out of the set, though the scene or template
        // naming it keeps the reference.
        if (t.is_discarded()) continue;
        set["templates"][name] = t;
        collectNames(t, wanted);
    }
    return set;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: content_seed_corpus CONTENT_FOLDER OUTPUT_FOLDER\n");
        return 2;
    }
    const fs::path content = argv[1], out = argv[2];
    fs::create_directories(out);
    int written = 0;
    auto write = [&](const std::string& name, const Json& set) {
        std::ofstream(out / ("seed-" + name)) << set.dump();
        ++written;
    };
    for (const auto& e : fs::directory_iterator(content / "scenes"))
        if (Json scene = read(e.path()); !scene.is_discarded())
            write("scene-" + e.path().stem().string(), documentSet(scene, content / "templates"));
    for (const auto& e : fs::directory_iterator(content / "templates")) {
        // Gives {"objects": [{"instance": "Knight"}]} for Knight.json; documentSet then finds the
        // template itself through that "instance" key. The "template-" prefix keeps its seed apart
        // from that of a scene with the same stem.
        Json scene = {{"objects", Json::array({{{"instance", e.path().stem().string()}}})}};
        write("template-" + e.path().stem().string(), documentSet(scene, content / "templates"));
    }
    std::printf("%d seeds in %s\n", written, out.c_str());
    return 0;
}
