/*
 * Reads a JSON script of timed and waiting events and plays it into a running app, one call per
 * frame. parse checks each entry's shape and keeps its JSON body; apply picks the events due in a
 * frame and fire reads the body again with the same read helpers, so the two must accept the same
 * forms. Input events are only queued on Input, while set, call, spawn and the like change the app
 * at once, so events later in the file see their effect. Clicks and drags leave entries in `later`
 * for coming frames.
 */
#include "platform/app/scenario.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <tuple>

#include "platform/ads/simulated_ad_network.h"
#include "platform/app/app.h"
#include "platform/app/run_record.h"
#include "platform/app/scenario_support.h"
#include "platform/content/content.h"
#include "platform/content/content_error.h"
#include "platform/content/json_text.h"
#include "platform/content/type_registry.h"
#include "platform/content/value_json.h"
#include "platform/core/text_format.h"
#include "platform/input/input.h"
#include "platform/render/screen.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace platform {

namespace {

using Kind = Scenario::Event::Kind;

struct KindName {
    const char* key;
    Kind kind;
};
// SetShared has no row: both forms of a set are written under the key "set", and parse tells them
// apart by the body. parse and keyOf both search this table, so any other kind needs a row to be
// read from a file and named in a record.
constexpr KindName kinds[] = {{"set", Kind::Set},
                              {"call", Kind::Call},
                              {"spawn", Kind::Spawn},
                              {"pointer", Kind::Pointer},
                              {"pointer_world", Kind::PointerWorld},
                              {"button_down", Kind::ButtonDown},
                              {"button_up", Kind::ButtonUp},
                              {"key_down", Kind::KeyDown},
                              {"key_up", Kind::KeyUp},
                              {"axis", Kind::Axis},
                              {"scroll", Kind::Scroll},
                              {"touch", Kind::Touch},
                              {"click", Kind::Click},
                              {"drag", Kind::Drag},
                              {"app_state", Kind::AppState},
                              {"ad_settings", Kind::AdSettings},
                              {"quit", Kind::Quit},
                              {"dt", Kind::Dt},
                              {"screen", Kind::Screen}};

// The scenario key of a kind, as a record writes it again.
const char* keyOf(Kind kind) {
    // The table holds no row for SetShared, so without this line a shared set would be recorded
    // under an empty key.
    if (kind == Kind::SetShared) return "set";
    for (const auto& k : kinds)
        if (k.kind == kind) return k.key;
    return "";
}

// Events that act on the game itself rather than through the input queue.
bool actsDirectly(Kind kind) {
    // apply hands just these kinds to the record itself. Kinds that post to Input stay out because
    // the record takes them from the queue, so listing one here would record it twice.
    switch (kind) {
        case Kind::Set:
        case Kind::SetShared:
        case Kind::Call:
        case Kind::Spawn:
        case Kind::AppState:
        case Kind::AdSettings:
        case Kind::Quit: return true;
        default: return false;
    }
}

// The same limits as --dt and --screen on the command line.
double readStep(const JsonCursor& c) {
    if (!c.json().is_number()) c.fail("expected a time step in seconds");
    double dt = c.json().get<double>();
    // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
    if (!(dt >= 0.0001 && dt <= 1.0)) c.fail("expected a time step from 0.0001 to 1 second");
    return dt;
}

std::pair<int, int> readSize(const JsonCursor& c) {
    // The length is checked before indexing, so a longer list is refused instead of having its
    // extra entries ignored.
    if (c.array().size() != 2) c.fail("expected [width, height] in pixels");
    int w = c[0].integer(), h = c[1].integer();
    if (w < 16 || w > 16384) c[0].fail("expected 16 to 16384 pixels");
    if (h < 16 || h > 16384) c[1].fail("expected 16 to 16384 pixels");
    return {w, h};
}

Vector2 readPoint(const JsonCursor& c) {
    if (c.array().size() != 2) c.fail("expected [x, y] in pixels");
    return {c[0].number(), c[1].number()};
}

Vector3 readVector(const JsonCursor& c) {
    if (c.array().size() != 3) c.fail("expected [x, y, z]");
    return {c[0].number(), c[1].number(), c[2].number()};
}

int readButton(const JsonCursor& c) {
    int b = c.integer();
    if (b < 0 || b >= Input::buttonCount) c.fail("expected a button 0, 1 or 2");
    return b;
}

KeyCode readKey(const JsonCursor& c) {
    KeyCode k = keyFromName(c.text());
    if (k == KeyCode::None) c.fail("unknown key \"" + c.text() + "\"");
    return k;
}

TouchPhase readPhase(const JsonCursor& c) {
    if (auto phase = touchPhaseFromName(c.text())) return *phase;
    // No return follows because fail throws.
    c.fail("expected began, moved, stationary, ended or canceled");
}

// Checks the shape of one event body now, so a bad file is refused before the run starts.
void check(Kind kind, const JsonCursor& b) {
    switch (kind) {
        case Kind::Set:
            // The presence of "shared" alone picks the form, so a body naming both "shared" and
            // "object" is refused by onlyKeys.
            if (b.has("shared")) {
                b.onlyKeys({"shared", "field", "value"});
                b["shared"].text();
            } else {
                b.onlyKeys({"object", "component", "field", "value"});
                b["object"].text();
                b["component"].text();
            }
            b["field"].text();
            // Looked up but not read as a type: the form it needs depends on the field, which is
            // known when the event fires.
            b["value"];
            break;
        case Kind::Call:
            b.onlyKeys({"object", "component", "operation", "args"});
            b["object"].text();
            b["component"].text();
            b["operation"].text();
            // Just the list is checked here; the number and types of the arguments depend on the
            // operation, which fire looks up on the live component.
            if (b.has("args")) b["args"].array();
            break;
        case Kind::Spawn:
            b.onlyKeys({"template", "position", "rotation"});
            b["template"].text();
            if (b.has("position")) readVector(b["position"]);
            if (b.has("rotation")) readVector(b["rotation"]);
            break;
        case Kind::Pointer:
            readPoint(b);
            break;
        case Kind::PointerWorld:
            readVector(b);
            break;
        case Kind::ButtonDown:
        case Kind::ButtonUp:
            readButton(b);
            break;
        case Kind::KeyDown:
        case Kind::KeyUp:
            readKey(b);
            break;
        case Kind::Axis:
            b.onlyKeys({"name", "value"});
            if (std::string n = b["name"].text();
                n != "Mouse X" && n != "Mouse Y" && n != "Mouse ScrollWheel")
                b["name"].fail("expected \"Mouse X\", \"Mouse Y\" or \"Mouse ScrollWheel\"");
            b["value"].number();
            break;
        case Kind::Scroll:
            b.number();
            break;
        case Kind::Touch:
            b.onlyKeys({"finger", "phase", "position"});
            b["finger"].integer();
            readPhase(b["phase"]);
            readPoint(b["position"]);
            break;
        case Kind::Click:
            b.text();
            break;
        case Kind::Drag: {
            b.onlyKeys({"from", "to", "frames"});
            readPoint(b["from"]);
            readPoint(b["to"]);
            int frames = b["frames"].integer();
            // At least 1, because fire divides by this number to place the pointer. The upper
            // bound also limits how many entries one drag adds to `later`.
            if (frames < 1 || frames > 100000) b["frames"].fail("expected 1 to 100000 frames");
            break;
        }
        case Kind::AppState:
            if (std::string s = b.text();
                s != "background" && s != "foreground" && s != "minimized" && s != "restored")
                b.fail("expected background, foreground, minimized or restored");
            break;
        case Kind::AdSettings: {
            // Applied to a throwaway object, so a body that the settings refuse shows up at load.
            // The live settings change when the event fires.
            ads::HouseAdSettings probe;
            probe.apply(b);
            break;
        }
        case Kind::Quit:
            if (!b.boolean()) b.fail("expected true");
            break;
        case Kind::Dt:
            readStep(b);
            break;
        case Kind::Screen:
            readSize(b);
            break;
        // Not reached from parse, which calls check with the kind from the table and turns Set
        // into SetShared afterwards.
        case Kind::SetShared:
            break;
    }
}

Scenario::Replay readReplay(const JsonCursor& r) {
    r.onlyKeys({"seed", "scene", "screen", "frames", "adsCloseByThemselves", "preferences"});
    Scenario::Replay replay;
    // The seed is read as 64 bits straight from the JSON, not through integer(), which serves int
    // values here. A signed integer is accepted when it is not negative, as JSON built in code may
    // hold 7 as signed; -1 and 7.0 are refused.
    const Json& seed = r["seed"].json();
    if (!seed.is_number_unsigned() && !(seed.is_number_integer() && seed.get<std::int64_t>() >= 0))
        r["seed"].fail("expected a whole number 0 or more");
    replay.seed = seed.get<std::uint64_t>();
    replay.scene = r["scene"].text();
    if (replay.scene.empty()) r["scene"].fail("expected a scene name");
    std::tie(replay.width, replay.height) = readSize(r["screen"]);
    int frames = r["frames"].integer();
    // The bounds fit in an int and keep out negatives, so the cast to unsigned below keeps the
    // value.
    if (frames < 0 || frames > 100000000) r["frames"].fail("expected 0 to 100000000 frames");
    replay.frames = std::uint64_t(frames);
    if (r.has("adsCloseByThemselves")) replay.adsCloseByThemselves = r["adsCloseByThemselves"].boolean();
    if (r.has("preferences")) {
        JsonCursor prefs = r["preferences"];
        for (auto it = prefs.object().begin(); it != prefs.object().end(); ++it) {
            JsonCursor v = prefs[it.key()];
            // Integers are tested first, so 3 is kept as a whole number and 3.0 as a fractional
            // one. true, null, lists and objects are refused.
            if (it->is_number_integer())
                replay.preferences.emplace_back(it.key(), Value(v.integer()));
            else if (it->is_number_float())
                replay.preferences.emplace_back(it.key(), Value(v.number()));
            else if (it->is_string())
                replay.preferences.emplace_back(it.key(), Value(v.text()));
            else
                v.fail("expected a stored preference: a whole number, a number or a text");
        }
    }
    return replay;
}

Scenario::Event::Wait readWait(const JsonCursor& w) {
    w.onlyKeys({"log", "active", "inactive", "after"});
    Scenario::Event::Wait wait;
    // Leaves the optional empty when the key is absent, and holds then skips that condition. An
    // empty log text would be contained in any line, so empty texts are refused.
    auto text = [&](const char* key, std::optional<std::string>& into) {
        if (!w.has(key)) return;
        into = w[key].text();
        if (into->empty()) w[key].fail("expected a non-empty text");
    };
    text("log", wait.logLine);
    text("active", wait.active);
    text("inactive", wait.inactive);
    // "after" alone is not enough: it counts from the frame the conditions first hold, so there
    // must be one to start the count.
    if (!wait.logLine && !wait.active && !wait.inactive)
        w.fail("expected \"log\" (a log line), \"active\" or \"inactive\" (an object), or several");
    // holds needs all given conditions in the same frame, so this pair could not come true and the
    // event would wait until the run ends.
    if (wait.active && wait.inactive && *wait.active == *wait.inactive)
        w.fail("an object cannot be both active and inactive");
    if (w.has("after")) {
        int after = w["after"].integer();
        if (after < 0 || after > 100000000) w["after"].fail("expected 0 to 100000000 frames");
        wait.after = std::uint64_t(after);
    }
    return wait;
}

}  // namespace

Scenario Scenario::load(const std::filesystem::path& file) {
    std::string shown = file.generic_string();
    // Binary mode hands the parser the bytes as stored, without line-end translation.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(shown, "", "cannot open the scenario file");
    std::stringstream buffer;
    buffer << in.rdbuf();
    return parse(parseJsonText(buffer.str(), shown), shown);
}

Scenario Scenario::parse(const Json& doc, const std::string& fileName) {
    Scenario s;
    s.fileName = fileName;
    JsonCursor root(doc, fileName);
    root.onlyKeys({"events", "replay"});
    if (root.has("replay")) s.header = readReplay(root["replay"]);
    JsonCursor list = root["events"];
    for (std::size_t i = 0; i < list.array().size(); ++i) {
        JsonCursor e = list[i];
        // Called for its type check, so an entry that is not an object is refused before its keys
        // are walked.
        e.object();
        std::optional<Event::Wait> wait;
        if (e.has("wait")) wait = readWait(e["wait"]);
        // A waiting event may name the first frame it looks; a timed one must name its frame.
        int frame = wait && !e.has("frame") ? 0 : e["frame"].integer();
        if (frame < 0) e["frame"].fail("a frame number is 0 or more");
        std::optional<Kind> kind;
        std::string key;
        // Finds the one key that names the event, passing over "frame" and "wait". {"frame": 5,
        // "quit": true} gives Quit; with a "dt" added, the second name found fails, and an entry
        // with just a frame fails after the loop.
        for (auto it = e.json().begin(); it != e.json().end(); ++it) {
            if (it.key() == "frame" || it.key() == "wait") continue;
            if (kind) e.fail("one event per entry: \"" + key + "\" and \"" + it.key() + "\"");
            for (const auto& k : kinds)
                if (it.key() == k.key) kind = k.kind;
            if (!kind) e.fail("unknown event \"" + it.key() + "\"");
            key = it.key();
        }
        if (!kind) e.fail("an event needs one of set, call, spawn, pointer, click, ...");
        JsonCursor body = e[key];
        if (wait && (*kind == Kind::Dt || *kind == Kind::Screen))
            e.fail("\"" + key + "\" belongs to a frame; it cannot wait");
        // Must come before the change to SetShared below, as check handles both forms of a set
        // under Set.
        check(*kind, body);
        if (*kind == Kind::Set && body.has("shared")) kind = Kind::SetShared;
        // The body is copied, so the scenario does not need the parsed document once this returns.
        // i is the entry's place in the file's list, which messages show as /events/i.
        s.events.push_back({*kind, std::uint64_t(frame), std::move(wait), i, body.json()});
    }
    // progress[i] belongs to events[i]; apply and warnOfUnfired index both with the same number,
    // so the two lists must keep the same length and order.
    s.progress.resize(s.events.size());
    return s;
}

// The pointers lead into `events`, so they are good only while this scenario lives and its list is
// unchanged. Waiting events are included by the first frame they look at.
std::vector<const Scenario::Event*> Scenario::eventsFrom(std::uint64_t frame) const {
    std::vector<const Event*> result;
    for (const Event& e : events)
        if (e.frame >= frame) result.push_back(&e);
    // Stable, to agree with apply, which fires events of one frame in file order. With frames 5,
    // 3, 5 in the file and 4 asked for, the first and third entries come back in that order.
    std::stable_sort(result.begin(), result.end(),
                     [](const Event* a, const Event* b) { return a->frame < b->frame; });
    return result;
}

// Conditions that are not given are skipped; all the given ones must be true in the same call.
bool Scenario::holds(App& app, const Event::Wait& wait) const {
    if (wait.logLine && !app.log().contains(*wait.logLine)) return false;
    if (wait.active) {
        Ref<GameObject> go = app.scene().findByPath(*wait.active);
        if (!go || !go->activeInHierarchy()) return false;
    }
    if (wait.inactive) {
        Ref<GameObject> go = app.scene().findByPath(*wait.inactive);
        // A missing object fails here as it does for "active", so waiting for "inactive" does not
        // fire before the object exists.
        if (!go || go->activeInHierarchy()) return false;
    }
    return true;
}

void Scenario::warnOfUnfired(App& app) const {
    for (std::size_t i = 0; i < events.size(); ++i) {
        const Event& e = events[i];
        // `fired` is set even when the event then failed, so a failure already logged is not
        // reported again as a wait. Timed events have no wait and are passed over.
        if (!e.wait || progress[i].fired) continue;
        std::vector<std::string> what;
        if (e.wait->logLine) what.push_back(concat("a log line with \"", *e.wait->logLine, "\""));
        if (e.wait->active) what.push_back(concat("\"", *e.wait->active, "\" to be active"));
        if (e.wait->inactive) what.push_back(concat("\"", *e.wait->inactive, "\" to be inactive"));
        std::string joined;
        // Gives, for example: a log line with "Ready" and "Menu/Play" to be active.
        for (const std::string& w : what) joined += (joined.empty() ? "" : " and ") + w;
        app.log().write(concat("Scenario ", fileName, ": /events/", int(e.index), ": waited for ", joined,
                               "; the run ended first"));
    }
}

// For failures while the run is going. Unlike JsonCursor's fail, which throws, this logs, counts
// and returns, so the caller must leave the event itself.
void Scenario::fail(App& app, const Event& e, const std::string& message) {
    ++failed;
    app.log().write(concat("Scenario ", fileName, ": /events/", int(e.index), ": ", message));
}

// Call it once for each frame, in rising order. Timed events and `later` entries match their frame
// number exactly, so a skipped frame loses them and a repeated one fires timed events again. A
// waiting event fires at the first call at or after its due frame.
void Scenario::apply(App& app, std::uint64_t frame, RunRecord* record) {
    Input& input = app.input();
    // Follow-ups of earlier clicks and drags go first, so an old release is queued ahead of a
    // press that a new event posts in this frame. Entries for the same frame keep the order they
    // were added in.
    for (auto it = later.begin(); it != later.end();) {
        if (it->frame == frame) {
            // The move is posted for a release too, so the button goes up at the intended place
            // even if another event has moved the pointer since.
            input.post({.kind = InputEvent::Kind::PointerMove, .position = it->position});
            if (it->what == Later::What::Release)
                input.post({.kind = InputEvent::Kind::ButtonUp, .button = 0});
            it = later.erase(it);
        } else {
            ++it;
        }
    }
    // File order decides the order within a frame: a set that activates an object can let a wait
    // further down the file hold in the same call.
    for (std::size_t i = 0; i < events.size(); ++i) {
        const Event& e = events[i];
        Progress& p = progress[i];
        if (e.wait) {
            if (p.fired || frame < e.frame) continue;
            // The due frame is fixed the first time the conditions hold and is not taken back.
            // With `after` 10 and conditions first true at frame 40, the event fires at 50 even if
            // they are false by then; with 0 it fires in this same call.
            if (!p.due && holds(app, *e.wait)) p.due = frame + e.wait->after;
            if (!p.due || frame < *p.due) continue;
            // Set before firing, so an event that fails is not tried again on the next frame.
            p.fired = true;
        } else if (e.frame != frame) {
            continue;
        }
        // Recorded before firing, so an event that fails is in the record too. The number of input
        // events pending tells where it came among this frame's input.
        if (record && actsDirectly(e.kind)) record->event(keyOf(e.kind), e.body, app.input().pending().size());
        // A value or argument that does not fit its field or parameter is found here, once the
        // target is known. It costs this one event and the loop goes on; other exception types
        // pass through.
        try {
            fire(app, e, frame);
        } catch (const ContentError& error) {
            fail(app, e, error.message());
        }
    }
}

void Scenario::fire(App& app, const Event& e, std::uint64_t frame) {
    // The path makes errors raised while reading the body name the event: /events/3 for the fourth
    // entry.
    JsonCursor b(e.body, fileName, "/events/" + std::to_string(e.index));
    Input& input = app.input();
    Scene& scene = app.scene();
    // Finds the target of a set or call. On null the failure is already logged and counted, so the
    // caller just returns.
    auto component = [&](const JsonCursor& body) -> Component* {
        std::string path = body["object"].text();
        Ref<GameObject> go = scene.findByPath(path);
        if (!go) {
            fail(app, e, "no object \"" + path + "\"");
            return nullptr;
        }
        std::string type = body["component"].text();
        // The first component whose type name matches is taken, so a second one of the same type
        // on the object is out of reach. A match also means callers can use typeInfo() without a
        // null check.
        for (const auto& c : go->components())
            if (c->typeInfo() && c->typeInfo()->name == type) return c.get();
        fail(app, e, "object \"" + path + "\" has no " + type);
        return nullptr;
    };

    switch (e.kind) {
        case Kind::Set: {
            Component* c = component(b);
            if (!c) return;
            std::string fieldName = b["field"].text();
            // Handled ahead of the field lookup, because the flag is a member of Behaviour itself
            // and has to be set through that class.
            if (fieldName == "enabled") {
                if (auto* beh = dynamic_cast<Behaviour*>(c)) beh->enabled = b["value"].boolean();
                return;
            }
            const FieldInfo* f = c->typeInfo()->field(fieldName);
            if (!f) return fail(app, e, c->typeInfo()->name + " has no field " + fieldName);
            ParseContext pc{app.content(), app.types(), false, nullptr};
            // The JSON is turned into a setter first and the component is written after that, so a
            // value that does not parse leaves the field as it was.
            FieldSetter setter = f->parse(b["value"], pc);
            setter(c->typeInfo()->cast(c), ResolveContext{scene, nullptr});
            return;
        }
        case Kind::SetShared: {
            std::string owner = b["shared"].text();
            // Shared values hang on an owner type, not on an object, so no scene lookup is needed.
            // The first entry with this owner settles the event, whether or not it has the field.
            for (const auto& entry : app.types().sharedValues()) {
                if (entry.owner != owner) continue;
                std::string fieldName = b["field"].text();
                const FieldInfo* f = entry.info->field(fieldName);
                if (!f) return fail(app, e, owner + " has no shared value " + fieldName);
                ParseContext pc{app.content(), app.types(), false, nullptr};
                f->parse(b["value"], pc)(entry.get(app), ResolveContext{scene, nullptr});
                return;
            }
            return fail(app, e, "no shared values of " + owner);
        }
        case Kind::Call: {
            Component* c = component(b);
            if (!c) return;
            std::string opName = b["operation"].text();
            const OperationInfo* op = c->typeInfo()->operation(opName);
            if (!op) return fail(app, e, c->typeInfo()->name + " has no operation " + opName);
            std::size_t given = b.has("args") ? b["args"].array().size() : 0;
            // Must hold before the loop below, which uses the argument's position to index
            // op->parameters. Absent "args" counts as 0, so an operation without parameters may
            // leave it out.
            if (given != op->parameters.size())
                return fail(app, e, concat(opName, " expects ", int(op->parameters.size()), " arguments"));
            std::vector<Value> args;
            for (std::size_t i = 0; i < given; ++i)
                args.push_back(valueFromJson(b["args"][i], op->parameters[i]));
            app.types().call(*c, opName, args, app.log());
            return;
        }
        case Kind::Spawn: {
            TemplateRef t = app.content().findTemplate(b["template"].text());
            Vector3 position = b.has("position") ? readVector(b["position"]) : Vector3{};
            Quaternion rotation =
                b.has("rotation") ? Quaternion::euler(readVector(b["rotation"])) : Quaternion{};
            scene.instantiate(t, position, rotation);
            return;
        }
        case Kind::Pointer:
            input.post({.kind = InputEvent::Kind::PointerMove, .position = readPoint(b)});
            return;
        case Kind::PointerWorld: {
            // Projected at the moment of firing, with the camera as it stands then; later camera
            // moves do not shift the posted pointer.
            auto p = scenario_support::worldToPointer(app, readVector(b));
            if (!p) return fail(app, e, "the main camera does not see that point");
            input.post({.kind = InputEvent::Kind::PointerMove, .position = *p});
            return;
        }
        case Kind::ButtonDown:
            input.post({.kind = InputEvent::Kind::ButtonDown, .button = readButton(b)});
            return;
        case Kind::ButtonUp:
            input.post({.kind = InputEvent::Kind::ButtonUp, .button = readButton(b)});
            return;
        case Kind::KeyDown:
            input.post({.kind = InputEvent::Kind::KeyDown, .key = readKey(b)});
            return;
        case Kind::KeyUp:
            input.post({.kind = InputEvent::Kind::KeyUp, .key = readKey(b)});
            return;
        case Kind::Axis:
            input.post(
                {.kind = InputEvent::Kind::Axis, .amount = b["value"].number(), .axis = b["name"].text()});
            return;
        case Kind::Scroll:
            input.post({.kind = InputEvent::Kind::Scroll, .amount = b.number()});
            return;
        case Kind::Touch:
            input.post({.kind = InputEvent::Kind::Touch,
                        .position = readPoint(b["position"]),
                        .finger = b["finger"].integer(),
                        .phase = readPhase(b["phase"])});
            return;
        case Kind::Click: {
            std::string path = b.text();
            Ref<GameObject> go = scene.findByPath(path);
            if (!go) return fail(app, e, "no object \"" + path + "\"");
            auto center = scenario_support::widgetCenter(app, *go);
            if (!center) return fail(app, e, "\"" + path + "\" is not a widget on screen");
            input.post({.kind = InputEvent::Kind::PointerMove, .position = *center});
            input.post({.kind = InputEvent::Kind::ButtonDown, .button = 0});
            // The release waits a frame, so press and release fall into separate input steps: a
            // click at frame 30 goes up at 31. The centre is kept, so the release stays at the
            // press point even if the widget moves.
            later.push_back({frame + 1, Later::What::Release, *center});
            return;
        }
        case Kind::AppState: {
            std::string s = b.text();
            // Two separate switches share this event: minimized and restored set one, background
            // and foreground the other, and neither pair touches the other's.
            if (s == "minimized" || s == "restored")
                app.setMinimized(s == "minimized");
            else
                app.setForeground(s == "foreground");
            return;
        }
        case Kind::AdSettings: {
            // Works on a copy, so a body that apply refuses leaves the network's current settings
            // in place.
            ads::HouseAdSettings s = app.adNetwork().settings();
            s.apply(b);
            app.adNetwork().setSettings(std::move(s));
            return;
        }
        case Kind::Drag: {
            Vector2 from = readPoint(b["from"]), to = readPoint(b["to"]);
            int frames = b["frames"].integer();
            input.post({.kind = InputEvent::Kind::PointerMove, .position = from});
            input.post({.kind = InputEvent::Kind::ButtonDown, .button = 0});
            // A drag from x 0 to x 100 over 4 frames, fired at frame 10, presses at 10, moves to
            // 25, 50, 75 and 100 at frames 11 to 14, and releases at 15. Starting i at 1 skips the
            // start point, which is posted above.
            for (int i = 1; i <= frames; ++i)
                later.push_back({frame + std::uint64_t(i), Later::What::Move,
                                 from + (to - from) * (float(i) / float(frames))});
            later.push_back({frame + std::uint64_t(frames) + 1, Later::What::Release, to});
            return;
        }
        case Kind::Quit:
            // apply's loop carries on after this returns, so events further down the file that are
            // due in this frame still fire.
            app.quit();
            return;
        case Kind::Dt:
            // Just stored here; the step takes effect when the caller of apply reads timeStep().
            step = readStep(b);
            return;
        case Kind::Screen: {
            auto [w, h] = readSize(b);
            app.screen().resize(w, h);
            return;
        }
    }
}

}  // namespace platform
