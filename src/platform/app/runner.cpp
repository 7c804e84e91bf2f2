/*
 * Turns a command line into a finished run and an exit code. parseCommandLine() checks the text
 * and fills the options; run() lets a replay's header override them, builds the App, starts the
 * record, checks the content and loads the first scene. Control then passes to the window hook or
 * to runHeadless(), which loops over the frames and writes the record and dump at the end. The
 * record hangs on the App and has to exist before the first frame, since the loop adds each frame
 * to it.
 */
#include "platform/app/runner.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>

#include "platform/ads/simulated_ad_network.h"
#include "platform/app/app.h"
#include "platform/app/frame_pacer.h"
#include "platform/app/run_content_check.h"
#include "platform/app/run_record.h"
#include "platform/app/scenario.h"
#include "platform/app/state_dump.h"
#include "platform/content/content.h"
#include "platform/content/content_error.h"
#include "platform/core/log.h"
#include "platform/core/text_format.h"
#include "platform/net/server_address.h"
#include "platform/net/service.h"
#include "platform/prefs/preference_store.h"
#include "platform/render/screen.h"
#include "platform/scene/scene_manager.h"

namespace platform {

namespace {

// A range check alone lets NaN through, since every comparison with it is false.
CLI::Validator finiteNumber() {
    // A CLI11 validator returns its error message, so an empty string means the value is accepted.
    return CLI::Validator(
        [](std::string& text) -> std::string {
            double v = 0;
            if (!CLI::detail::lexical_cast(text, v) || !std::isfinite(v)) return "expected a finite number";
            return {};
        },
        "FINITE");
}

// Whole pixels from 16 to 16384, written as digits only.
std::optional<int> screenSide(std::string_view text) {
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Comparing the end pointer refuses trailing text: "1920px" parses as 1920 but stops at the p.
    // A number too large for int is reported through ec, and a negative one fails the range.
    if (ec != std::errc() || end != text.data() + text.size() || v < 16 || v > 16384) return std::nullopt;
    return v;
}

// "X,Y": whole desktop pixels, either may be negative (a screen left of or above the main one).
std::optional<std::pair<int, int>> windowPlace(std::string_view text) {
    // Splits at the first comma: "960,0" gives 960 and 0, while "1,2,3" leaves "2,3" as the second
    // part, which fails because parsing stops before its end.
    std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    auto number = [](std::string_view part) -> std::optional<int> {
        int v = 0;
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
        if (ec != std::errc() || end != part.data() + part.size() || v < -100000 || v > 100000)
            return std::nullopt;
        return v;
    };
    auto x = number(text.substr(0, comma));
    auto y = number(text.substr(comma + 1));
    if (!x || !y) return std::nullopt;
    return std::pair{*x, *y};
}

// Warns of events that a run of `frames` frames never reaches, so they are not silently lost.
void warnOfUnreachedEvents(const Scenario& scenario, long frames, Log& log) {
    // Frames count from 0, so a run of 600 frames ends with frame 599 and an event at frame 600 is
    // the first one out of reach.
    for (const Scenario::Event* e : scenario.eventsFrom(std::uint64_t(frames)))
        log.write(concat("Scenario ", scenario.file(), ": /events/", int(e->index), ": frame ", int(e->frame),
                         " lies past the last frame of the run (--frames ", int(frames),
                         "); the event never fires"));
}

// Copies the preferences and screen size as they stand at the call, so it has to run after a
// replay's preferences are applied and before game code can change them.
void startRecord(App& app, const RunnerOptions& options, std::string scene, std::filesystem::path folder,
                 bool adsCloseByThemselves) {
    std::vector<std::pair<std::string, Value>> preferences;
    // Each stored value is a variant; the visitor wraps whichever type it holds in a Value. The
    // init capture gives the lambda an ordinary name to refer to, as a structured binding cannot
    // be captured directly before C++20.
    for (auto& [key, stored] : app.prefs().entries())
        std::visit([&, &key = key](auto& v) { preferences.emplace_back(key, Value(v)); }, stored);
    auto record = std::make_unique<RunRecord>(RunRecord::Start{.seed = options.seed,
                                                               .scene = std::move(scene),
                                                               .width = app.screen().width(),
                                                               .height = app.screen().height(),
                                                               .adsCloseByThemselves = adsCloseByThemselves,
                                                               .preferences = std::move(preferences)});
    record->setFolder(std::move(folder));
    app.setRecord(std::move(record));
}

// A replay's own header decides what the command line would otherwise: seed, scene, screen, frames.
// Throws ContentError for a file that is not a replay.
Scenario readReplay(RunnerOptions& options) {
    // Changes the caller's options in place. The time step is not among them: a replay's steps
    // come from its dt events while the frames run.
    Scenario replay = Scenario::load(options.replay);
    if (!replay.replay())
        throw ContentError(replay.file(), "",
                           "a replay starts with its header: \"replay\": { \"seed\", \"scene\", \"screen\", "
                           "\"frames\" }");
    const Scenario::Replay& r = *replay.replay();
    options.seed = r.seed;
    options.scene = r.scene;
    options.screenWidth = r.width;
    options.screenHeight = r.height;
    options.frames = long(r.frames);
    // Makes loadScenario() read the same file again for its events; the Scenario returned here
    // serves run() for its header.
    options.input = options.replay;
    options.autoplay = false;
    return replay;
}

void applyPreferences(PreferenceStore& prefs, const Scenario::Replay& r) {
    // Only whole numbers, floats and texts are restored; a value of another type is passed over.
    for (const auto& [key, value] : r.preferences) {
        if (value.type() == ValueType::Int)
            prefs.setInt(key, value.as<std::int32_t>());
        else if (value.type() == ValueType::Float)
            prefs.setFloat(key, value.as<float>());
        else if (value.type() == ValueType::Text)
            prefs.setString(key, value.as<std::string>());
    }
}

}  // namespace

std::optional<RunnerOptions> parseCommandLine(int argc, char** argv, int& exitCode) {
    RunnerOptions o;
    CLI::App cli{"Ramparts, a real-time castle battle game"};
    // Stands for "not given". The range check below refuses negative input, so -1 cannot come from
    // the user, and 0 stays a valid request for a run without frames.
    long frames = -1;
    std::string screen, windowPosition;
    double speed = 0;
    std::string input, record, replay, dump, dataDir, contentDir, screenshot;
    cli.add_flag("--headless", o.headless, "run without a window");
    auto* sceneOption = cli.add_option("--scene", o.scene, "scene to start with");
    auto* framesOption = cli.add_option("--frames", frames, "number of frames to run, then exit")
        ->check(CLI::Range(0L, 100000000L));
    auto* dtOption = cli.add_option("--dt", o.dt, "seconds per frame in a headless run")
        ->check(finiteNumber())
        ->check(CLI::Range(0.0001, 1.0));
    auto* speedOption = cli.add_option("--speed", speed, "a headless run follows the wall clock this many times faster")
        ->check(finiteNumber())
        ->check(CLI::Range(0.1, 100.0));
    auto* seedOption = cli.add_option("--seed", o.seed, "seed of the random numbers");
    auto* inputOption =
        cli.add_option("--input", input, "scenario file (JSON) of events by frame")->check(CLI::ExistingFile);
    cli.add_option("--record", record, "write the run's record, for --replay, to this file");
    auto* replayOption =
        cli.add_option("--replay", replay, "play back a record written by --record or Save replay")
            ->check(CLI::ExistingFile);
    cli.add_option("--dump", dump, "write the final state as JSON to this file");
    cli.add_option("--data-dir", dataDir, "folder of the preference store");
    cli.add_option("--content", contentDir, "content folder")->check(CLI::ExistingDirectory);
    auto* screenOption = cli.add_option("--screen", screen, "screen size WxH in pixels");
    cli.add_option("--window-position", windowPosition, "where the window opens: X,Y in desktop pixels");
    cli.add_option("--screenshot", screenshot, "write the last frame as PNG (window build)");
    auto* autoplayOption = cli.add_flag("--autoplay", o.autoplay, "let a built-in player play");
    // A replay brings its own seed, scene, screen, frames, time steps and input.
    for (CLI::Option* given :
         {sceneOption, framesOption, dtOption, speedOption, seedOption, inputOption, screenOption, autoplayOption})
        replayOption->excludes(given);
    cli.add_option("--server", o.server, "room server host:port");
    cli.add_option("--name", o.name, "the built-in player's name in the duel");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // The library's own codes differ by fault; the game has one for every usage error.
        exitCode = cli.exit(e) == 0 ? ExitCode::ok : ExitCode::usage;
        return std::nullopt;
    }
    if (frames >= 0) o.frames = frames;
    // Set only when the option was given, because an empty speed is what lets a lone headless run
    // go unpaced.
    if (speedOption->count() > 0) o.speed = speed;
    // The parser filled plain strings; from here on an empty path means the option was not given.
    o.input = input;
    o.record = record;
    o.replay = replay;
    o.dump = dump;
    o.dataDir = dataDir;
    o.contentDir = contentDir;
    o.screenshot = screenshot;
    if (!screen.empty()) {
        // "1920x1080" splits into 1920 and 1080. Without an x both sides stay empty and get the
        // same message as a side out of range.
        std::size_t x = screen.find('x');
        std::optional<int> w, h;
        if (x != std::string::npos) {
            w = screenSide(std::string_view(screen).substr(0, x));
            h = screenSide(std::string_view(screen).substr(x + 1));
        }
        if (!w || !h) {
            std::cerr << "--screen: expected WxH from 16x16 to 16384x16384, for example 1920x1080\n";
            exitCode = ExitCode::usage;
            return std::nullopt;
        }
        o.screenWidth = *w;
        o.screenHeight = *h;
    }
    if (!windowPosition.empty()) {
        o.windowPosition = windowPlace(windowPosition);
        if (!o.windowPosition) {
            std::cerr << "--window-position: expected X,Y in whole pixels, for example 0,0 or 960,0\n";
            exitCode = ExitCode::usage;
            return std::nullopt;
        }
    }
    if (!o.server.empty()) {
        std::string problem;
        // Parsed here only to report a bad address early; the options keep the text, which run()
        // hands to the App.
        if (!net::ServerAddress::parse(o.server, &problem)) {
            std::cerr << "--server: " << problem << "\n";
            exitCode = ExitCode::usage;
            return std::nullopt;
        }
    }
    return o;
}

bool loadScenario(const RunnerOptions& options, std::optional<Scenario>& scenario) {
    // No input file counts as success and leaves the scenario empty, so callers have to test it
    // before use.
    if (options.input.empty()) return true;
    try {
        scenario = Scenario::load(options.input);
        return true;
    } catch (const ContentError& e) {
        std::cerr << e.what() << "\n";
        return false;
    }
}

bool writeRecord(const RunnerOptions& options, App& app) {
    // Nothing asked for, or no record on the App, counts as success.
    if (options.record.empty() || !app.record()) return true;
    std::string problem = app.record()->write(options.record, app.record()->frames());
    if (problem.empty()) return true;
    std::cerr << "Cannot write the record: " << problem << "\n";
    return false;
}

int runHeadless(const RunnerOptions& options, App& app, const GameHooks& hooks) {
    std::optional<Scenario> scenario;
    if (!loadScenario(options, scenario)) return ExitCode::badContent;
    // Nobody is there to close a full-screen ad: it closes once its countdown is over, unless this
    // replays a window run, whose player closed them.
    bool adsClose = !scenario || !scenario->replay() || options.replay.empty() ||
                    scenario->replay()->adsCloseByThemselves;
    // This is false in just one case: the file came through --replay and its header says that ads
    // wait for the player. The same file given through --input still has its ads close by
    // themselves.
    app.adNetwork().setClosesByItself(adsClose);
    // run() has already started a record before loading the scene. A caller that comes here
    // directly gets one now, because the loop uses it without a test.
    if (!app.record()) startRecord(app, options, app.scenes().activeSceneName(), options.dataDir, adsClose);
    std::function<void(App&)> player;
    // Stays empty without --autoplay or without the hook, and the loop then skips it.
    if (options.autoplay && hooks.autoplay) player = hooks.autoplay(app, options);

    long frames = options.frames.value_or(600);
    if (scenario) warnOfUnreachedEvents(*scenario, frames, app.log());
    // Another device in the room keeps the wall clock's time, and so must this one: network rates
    // and time-outs are real time. Alone, and not asked for a speed, a run goes as fast as it can.
    FramePacer pacer(options.dt, options.speed.value_or(1));
    // A quit ends the loop before the next frame begins, so the record can hold fewer frames than
    // were asked for.
    for (long f = 0; f < frames && !app.quitting(); ++f) {
        // The scenario goes first and the built-in player second, so both can queue input for this
        // same frame. The record is passed along so that direct events are noted before frame()
        // closes the frame.
        if (scenario) scenario->apply(app, std::uint64_t(f), app.record());
        if (player) player(app);
        double dt = scenario ? scenario->timeStep().value_or(options.dt) : options.dt;
        // Has to stand between the last source of input and tick(): earlier it would miss input
        // queued for this frame, and later the frame would already have run.
        app.record()->frame(dt, app.screen().width(), app.screen().height(), app.input().pending());
        app.tick(dt);
        // A given speed paces every frame; otherwise the network state decides frame by frame. At
        // speed 2 a step of 1/60 s takes 1/120 s of wall time. Stopping the pacer drops its old
        // deadline, so a later connection is paced from that moment.
        if (options.speed || app.network().state() != net::ClientState::Disconnected)
            pacer.wait(dt);
        else
            pacer.stop();
    }
    if (scenario) scenario->warnOfUnfired(app);

    if ((options.autoplay || !options.replay.empty()) && hooks.summary)
        std::cout << hooks.summary(app) << std::endl;
    // The result is kept instead of returned at once, so that a failed record does not prevent the
    // dump from being written.
    bool recorded = writeRecord(options, app);
    if (!options.dump.empty()) {
        std::ofstream out(options.dump);
        if (!writeState(app, out)) {
            std::cerr << "Cannot write the dump to " << options.dump << "\n";
            return ExitCode::failed;
        }
    }
    // A failed write outranks failed scenario events: when both happen, the exit code is failed.
    if (!recorded) return ExitCode::failed;
    if (scenario && scenario->failures() > 0) {
        std::cerr << scenario->failures() << " scenario event(s) failed; see the log\n";
        return ExitCode::scenarioFailed;
    }
    return ExitCode::ok;
}

int run(const RunnerOptions& given, const GameHooks& hooks) {
    // A copy, because readReplay() rewrites several of the options.
    RunnerOptions options = given;
    std::optional<Scenario> replay;
    // The replay is read before the App is built, since the App takes its seed and screen size
    // from these options.
    if (!options.replay.empty()) {
        try {
            replay = readReplay(options);
        } catch (const ContentError& e) {
            std::cerr << e.what() << "\n";
            return ExitCode::badContent;
        }
    }
    App::Options appOptions;
    // Without --content the App's own default folder stays in place.
    if (!options.contentDir.empty()) appOptions.contentDir = options.contentDir;
    appOptions.dataDir = options.dataDir.empty() ? std::filesystem::path() : options.dataDir;
    appOptions.seed = options.seed;
    appOptions.logToStderr = true;
    appOptions.screenWidth = options.screenWidth;
    appOptions.screenHeight = options.screenHeight;
    appOptions.serverAddress = options.server;
    appOptions.registerTypes = hooks.registerTypes;
    bool inWindow = !options.headless && hooks.window;
    // A player's run keeps their preferences in their data folder; a headless run only when asked.
    if (options.dataDir.empty() && inWindow) appOptions.dataDir = preferenceFile({}).parent_path();
    // A replay starts from the preferences it recorded, in memory, and leaves the player's own alone;
    // its Save replay still saves to the data folder.
    std::filesystem::path dataFolder = appOptions.dataDir;
    // The copy above has to come first; otherwise the record would be started with an empty folder
    // and its save() would refuse.
    if (replay) appOptions.dataDir.clear();

    App app(appOptions);
    std::string scene = options.scene;
    if (scene.empty()) scene = app.content().hasScene("Menu") ? "Menu" : "Sandbox";
    if (replay) {
        // Checked before loading so that the message can point at the place in the replay file
        // that names the scene.
        if (!app.content().hasScene(scene)) {
            std::cerr << replay->file() << ": /replay/scene: no scene \"" << scene << "\" in the content\n";
            return ExitCode::badContent;
        }
        // Done before startRecord(), so that a record made while replaying begins with the same
        // preferences as the first one.
        applyPreferences(app.prefs(), *replay->replay());
    }
    // A replay passes on the choice it was recorded with; otherwise ads wait for the player in a
    // window and close by themselves in a headless run.
    bool adsClose = replay ? replay->replay()->adsCloseByThemselves : !inWindow;
    // Started before the scene loads, so preferences changed while loading do not count as the
    // starting ones. The scene name is passed in because no scene is active yet.
    startRecord(app, options, scene, dataFolder, adsClose);
    try {
        // What a run would otherwise read only when it first needs it is checked now, with the scene.
        checkRunContent(app);
        app.scenes().loadSceneNow(scene);
    } catch (const ContentError& e) {
        std::cerr << e.what() << "\n";
        return ExitCode::badContent;
    }
    if (inWindow) {
        if (options.speed) {
            std::cerr << "--speed applies to headless runs; a window follows the wall clock\n";
            return ExitCode::usage;
        }
        // run() does nothing more after the hook returns, and its result becomes the exit code.
        return hooks.window(options, app);
    }
    return runHeadless(options, app, hooks);
}

}  // namespace platform
