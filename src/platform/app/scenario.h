#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/content/json_cursor.h"
#include "platform/core/value.h"
#include "platform/core/vector2.h"
#include "platform/core/vector3.h"

namespace platform {

class App;
class RunRecord;

// A run's script: events at frame numbers, or waiting for a log line or an object's state, each
// applied before that frame's input step. Checked whole when read; an object an event names is
// looked up when the event fires.
class Scenario {
public:
    struct Event {
        enum class Kind {
            Set,
            SetShared,
            Call,
            Spawn,
            Pointer,
            PointerWorld,
            ButtonDown,
            ButtonUp,
            KeyDown,
            KeyUp,
            Axis,
            Scroll,
            Touch,
            Click,
            Drag,
            AppState,
            AdSettings,
            Quit,
            Dt,
            Screen
        };
        // An event that fires once its conditions all hold rather than at its frame.
        struct Wait {
            std::optional<std::string> logLine;  // a log line containing this has been written
            std::optional<std::string> active;  // the object at this path is active in the hierarchy
            std::optional<std::string> inactive;  // the object at this path exists and is not
            std::uint64_t after = 0;  // frames from the first frame they hold
        };
        Kind kind;
        // The frame of a timed event; the first frame a waiting event looks at its condition.
        std::uint64_t frame = 0;
        std::optional<Wait> wait;
        std::size_t index = 0;  // position in the file, for messages
        Json body;              // the event's own object, already checked
    };

    // The header of a replay: what the recorded run started with and how many frames it ran.
    struct Replay {
        std::uint64_t seed = 0;
        std::string scene;
        int width = 0, height = 0;
        std::uint64_t frames = 0;
        bool adsCloseByThemselves = true;
        std::vector<std::pair<std::string, Value>> preferences;
    };

    // Throws ContentError naming the file, the event (/events/3) and what is wrong.
    static Scenario load(const std::filesystem::path& file);
    static Scenario parse(const Json& doc, const std::string& fileName);

    // Applies the events due before frame `frame`. Failures at this point (an object that does not
    // exist then) are logged and counted, and the run goes on. Events that act on the game directly
    // (set, call, spawn, app_state, ad_settings, quit) go into `record` as they fire; input events
    // are recorded from the input queue.
    void apply(App& app, std::uint64_t frame, RunRecord* record = nullptr);
    // The time step in seconds that the last "dt" event applied so far set; nullopt before any.
    std::optional<double> timeStep() const { return step; }
    // The file's "replay" header, when it has one.
    const std::optional<Replay>& replay() const { return header; }
    int failures() const { return failed; }
    // The events at frame `frame` or later, in frame order.
    std::vector<const Event*> eventsFrom(std::uint64_t frame) const;
    // At the end of a run: a warning for each waiting event that never fired.
    void warnOfUnfired(App& app) const;
    const std::string& file() const { return fileName; }

private:
    struct Later {
        std::uint64_t frame;
        enum class What { Release, Move } what;
        Vector2 position;
    };
    struct Progress {
        std::optional<std::uint64_t> due;
        bool fired = false;
    };
    bool holds(App& app, const Event::Wait& wait) const;
    // `frame` is the frame it fires in, which for a waiting event is later than its own.
    void fire(App& app, const Event& e, std::uint64_t frame);
    void fail(App& app, const Event& e, const std::string& message);

    std::string fileName;
    std::vector<Event> events;  // in file order
    std::vector<Progress> progress;  // of each event, by position
    std::vector<Later> later;
    std::optional<double> step;
    std::optional<Replay> header;
    int failed = 0;
};

}  // namespace platform
