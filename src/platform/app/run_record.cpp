/*
 * Collects a run in three growing lists (frame steps, direct events, queued inputs) and merges
 * them into one scenario document. Direct events and inputs carry the index of the frame they
 * belong to, which is the number of steps closed so far, so event() has to be called before
 * frame() closes that frame. toJson() walks the frames with one cursor in each event list, which
 * works because both lists are in frame order. write() prints that document, and save() finds a
 * free file name for write().
 */
#include "platform/app/run_record.h"

#include <fstream>
#include <system_error>

#include "platform/content/value_json.h"

namespace platform {

namespace {

Json point(Vector2 p) { return Json::array({p.x, p.y}); }

// The scenario body of a queued input event; null for one that no scenario event can express (a key
// without a name, an axis the scenario format does not know), which a source never posts.
std::pair<const char*, Json> inputBody(const InputEvent& e) {
    using K = InputEvent::Kind;
    switch (e.kind) {
        case K::PointerMove:
            return {"pointer", point(e.position)};
        case K::ButtonDown:
            return {"button_down", e.button};
        case K::ButtonUp:
            return {"button_up", e.button};
        case K::KeyDown:
        case K::KeyUp: {
            std::string_view name = keyName(e.key);
            // The name must lead back to the same key, or the replay would press a different one.
            if (name.empty() || keyFromName(name) != e.key) return {nullptr, {}};
            return {e.kind == K::KeyDown ? "key_down" : "key_up", std::string(name)};
        }
        case K::Scroll:
            return {"scroll", e.amount};
        case K::Axis:
            if (e.axis != "Mouse X" && e.axis != "Mouse Y" && e.axis != "Mouse ScrollWheel")
                return {nullptr, {}};
            return {"axis", Json{{"name", e.axis}, {"value", e.amount}}};
        case K::Touch:
            return {
                "touch",
                Json{{"finger", e.finger}, {"phase", std::string(touchPhaseName(e.phase))}, {"position", point(e.position)}}};
    }
    return {nullptr, {}};
}

Json at(std::uint64_t frame, const char* key, Json body) {
    Json e = Json::object();
    e["frame"] = frame;
    e[key] = std::move(body);
    return e;
}

}  // namespace

void RunRecord::event(std::string key, Json body, std::size_t inputBefore) {
    directs.push_back({frames(), inputBefore, std::move(key), std::move(body)});
}

void RunRecord::frame(double dt, int width, int height, const std::vector<InputEvent>& input) {
    // Taken before the step is appended: the inputs belong to the frame being closed, whose index
    // equals the count of earlier frames.
    std::uint64_t f = frames();
    for (const InputEvent& e : input) inputs.push_back({f, e});
    steps.push_back({dt, width, height});
}

Json RunRecord::toJson(std::uint64_t frames) const {
    // The limit keeps steps[f] in range below when a caller asks for more frames than were closed.
    frames = std::min<std::uint64_t>(frames, steps.size());
    Json header = Json::object();
    header["seed"] = begin.seed;
    header["scene"] = begin.scene;
    // The first frame's size wins over the one at the start, since the loop writes a screen event
    // only for a change from the frame before and so none for frame 0.
    header["screen"] = steps.empty() ? Json::array({begin.width, begin.height})
                                     : Json::array({steps[0].width, steps[0].height});
    header["frames"] = frames;
    header["adsCloseByThemselves"] = begin.adsCloseByThemselves;
    Json prefs = Json::object();
    for (const auto& [key, value] : begin.preferences) prefs[key] = valueToJson(value);
    header["preferences"] = std::move(prefs);

    Json events = Json::array();
    std::size_t nextDirect = 0, nextInput = 0;
    for (std::uint64_t f = 0; f < frames; ++f) {
        const Step& s = steps[f];
        if (f > 0 && (s.width != steps[f - 1].width || s.height != steps[f - 1].height))
            events.push_back(at(f, "screen", Json::array({s.width, s.height})));
        // A time step holds until the next one, so a run of equal steps is written once.
        if (f == 0 || s.dt != steps[f - 1].dt) events.push_back(at(f, "dt", s.dt));
        std::size_t inputsOfFrame = 0;
        // Counts an input even when it has no scenario form and is left out, because inputBefore
        // counted it too; skipping the count would shift later direct events.
        auto emitInput = [&] {
            auto [key, body] = inputBody(inputs[nextInput].event);
            if (key) events.push_back(at(f, key, std::move(body)));
            ++nextInput;
            ++inputsOfFrame;
        };
        // Inputs queued before a direct event go out first. With inputs A, B, C in a frame and a
        // direct event whose inputBefore is 2, the order is A, B, the direct event, C.
        for (; nextDirect < directs.size() && directs[nextDirect].frame == f; ++nextDirect) {
            const Direct& d = directs[nextDirect];
            while (inputsOfFrame < d.inputBefore && nextInput < inputs.size() && inputs[nextInput].frame == f)
                emitInput();
            events.push_back(at(f, d.key.c_str(), d.body));
        }
        while (nextInput < inputs.size() && inputs[nextInput].frame == f) emitInput();
    }
    return Json{{"replay", std::move(header)}, {"events", std::move(events)}};
}

std::string RunRecord::write(const std::filesystem::path& file, std::uint64_t frames) const {
    Json doc = toJson(frames);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return "cannot open " + file.generic_string() + " for writing";
    // One event a line, so that a long record stays readable and compares line by line.
    out << "{ \"replay\": " << doc["replay"].dump() << ",\n  \"events\": [";
    const Json& events = doc["events"];
    for (std::size_t i = 0; i < events.size(); ++i) {
        // The frame first, as a person writes a scenario.
        out << (i ? ",\n    " : "\n    ") << "{\"frame\":" << events[i]["frame"].dump();
        for (auto it = events[i].begin(); it != events[i].end(); ++it)
            if (it.key() != "frame") out << "," << Json(it.key()).dump() << ":" << it->dump();
        out << "}";
    }
    out << "\n] }\n";
    // Closing flushes the buffer, so a write that fails only then, as on a full disk, still shows
    // in the check below.
    out.close();
    if (!out) return "cannot write " + file.generic_string();
    return {};
}

std::filesystem::path RunRecord::save(std::uint64_t frames, std::string& problem) const {
    if (saveFolder.empty()) {
        problem = "this run keeps no data folder";
        return {};
    }
    std::filesystem::path folder = saveFolder / "replays";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        problem = "cannot make the folder " + folder.generic_string() + ": " + ec.message();
        return {};
    }
    // Takes the lowest free number: with replay-1 and replay-3 present, the new file is replay-2.
    for (int n = 1; n <= 100000; ++n) {
        std::filesystem::path file = folder / ("replay-" + std::to_string(n) + ".json");
        // If the check itself fails, exists() gives false and write() is tried, which then reports
        // the problem.
        if (std::filesystem::exists(file, ec)) continue;
        problem = write(file, frames);
        if (!problem.empty()) return {};
        return file;
    }
    problem = "the folder " + folder.generic_string() + " holds too many replays";
    return {};
}

}  // namespace platform
