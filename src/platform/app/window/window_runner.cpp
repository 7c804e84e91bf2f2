#include "platform/app/window/window_runner.h"

#include <SDL.h>
#include <time.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <optional>

#include "platform/ads/simulated_ad_network.h"
#include "platform/app/app.h"
#include "platform/app/frame_pacer.h"
#include "platform/app/run_record.h"
#include "platform/app/runner.h"
#include "platform/app/scenario.h"
#include "platform/app/state_dump.h"
#include "platform/app/window/frame_stats.h"
#include "platform/app/window/sdl_window.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/window/sdl_audio_output.h"
#include "platform/content/content_error.h"
#include "platform/input/window/sdl_input_source.h"
#include "platform/net/service.h"
#include "platform/render/quality_settings.h"
#include "platform/render/screen.h"
#include "platform/render/window/gl_renderer.h"
#include "platform/render/window/screenshot.h"
#include "platform/ui/user_interface.h"

namespace platform {

namespace {
using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// CPU time of this thread alone: the frame's own work, without the time spent waiting for a
// software rasteriser's threads.
double threadMilliseconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

struct WindowEvents {
    SdlWindow& window;
    SdlInputSource& source;
    App& app;
    // A replay gives the recorded input, screen size and app states; the window's own are left out.
    bool replaying = false;

    void syncSizes() {
        source.setSizes(window.width(), window.height(), window.pixelWidth(), window.pixelHeight());
        if (!replaying) app.screen().resize(window.pixelWidth(), window.pixelHeight());
    }

    void appState(const char* state) {
        if (RunRecord* record = app.record()) record->event("app_state", state, app.input().pending().size());
    }

    void poll() {
        // The size is read again every frame: a switch to or from fullscreen may report its new size
        // without a size event.
        if (window.pixelWidth() != app.screen().width() || window.pixelHeight() != app.screen().height())
            syncSizes();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) {
                app.quit();
            } else if (replaying) {
                if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat)
                    window.toggleFullscreen();
            } else if (e.type == SDL_WINDOWEVENT) {
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_RESIZED)
                    syncSizes();
                // Leaving the window lets go of whatever was held, and sends the app to the background.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    source.releaseAll();
                    appState("background");
                    app.setForeground(false);
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    appState("foreground");
                    app.setForeground(true);
                } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    source.releaseAll();
                    appState("minimized");
                    app.setMinimized(true);
                } else if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
                    appState("restored");
                    app.setMinimized(false);
                }
            } else {
                if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat)
                    window.toggleFullscreen();
                source.handle(e);
            }
        }
    }
};
}  // namespace

int runWindow(const RunnerOptions& options, App& app) {
    std::optional<Scenario> scenario;
    if (!loadScenario(options, scenario)) return ExitCode::badContent;
    // A replay of a headless run shows its ads as that run had them: closing by themselves.
    if (!options.replay.empty() && scenario->replay() && scenario->replay()->adsCloseByThemselves)
        app.adNetwork().setClosesByItself(true);

    std::optional<SdlWindow> window;
    std::unique_ptr<GlRenderer> renderer;
    try {
        window.emplace("Ramparts", app.screen().width(), app.screen().height(), options.windowPosition);
        renderer = std::make_unique<GlRenderer>(app);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    app.setRenderer(renderer.get());
    app.audio().setOutput(std::make_unique<SdlAudioOutput>(app.log()));
    SdlInputSource source(app.input());
    bool replaying = !options.replay.empty();
    WindowEvents events{*window, source, app, replaying};
    events.syncSizes();

    FrameStats stats, cpu;
    bool fixedStep = options.frames.has_value();
    long frames = options.frames.value_or(-1);
    int status = 0;
    auto last = Clock::now();
    // Fixed frames (a scripted run) in a room keep to the wall clock, as a headless run does.
    FramePacer pacer(options.dt, 1);
    for (long f = 0; (!fixedStep || f < frames) && !app.quitting(); ++f) {
        events.poll();
        if (app.quitting()) break;
        source.flush();
        window->setSyncInterval(app.quality().vSyncCount);
        if (scenario) scenario->apply(app, std::uint64_t(f), app.record());

        auto now = Clock::now();
        double real = std::chrono::duration<double>(now - last).count();
        last = now;
        // A stall (a dragged window, a breakpoint) counts as one slow frame, not a leap in time.
        double dt = fixedStep ? options.dt : std::min(std::max(real, 1e-4), 0.1);
        // A replay takes the recorded steps, and so does a scenario that sets them.
        if (scenario && scenario->timeStep()) dt = *scenario->timeStep();
        if (RunRecord* record = app.record())
            record->frame(dt, app.screen().width(), app.screen().height(), app.input().pending());
        auto start = Clock::now();
        double cpuStart = threadMilliseconds();
        app.tick(dt);
        stats.add(millisecondsSince(start));
        cpu.add(threadMilliseconds() - cpuStart);

        SDL_ShowCursor(app.ui().cursor().sprite ? SDL_DISABLE : SDL_ENABLE);
        bool lastFrame = (fixedStep && f + 1 == frames) || app.quitting();
        if (lastFrame && !options.screenshot.empty()) {
            std::string fault =
                Screenshot::write(options.screenshot, app.screen().width(), app.screen().height());
            if (!fault.empty()) {
                std::cerr << "Screenshot: " << fault << "\n";
                status = 1;
            }
        }
        window->swap();
        // A replay is watched at the pace it was played.
        if (replaying || (fixedStep && app.network().state() != net::ClientState::Disconnected))
            pacer.wait(dt);
        else
            pacer.stop();
    }
    if (scenario) scenario->warnOfUnfired(app);

    if (stats.count() == 0 && !options.screenshot.empty()) {
        std::cerr << "Screenshot: no frame was drawn\n";
        status = 1;
    }
    if (stats.count() > 0) {
        const auto& s = renderer->lastFrame();
        std::cout << "Window run, wall time: " << stats.summary(10)
                  << "\nWindow run, main thread: " << cpu.summary(10) << "\nLast frame: " << s.meshes
                  << " meshes, " << s.quads << " quads, " << s.samples << "x multisampling, " << s.cascades
                  << " shadow map(s), " << app.screen().width() << "x" << app.screen().height() << std::endl;
    }
    if (!options.dump.empty()) {
        std::ofstream out(options.dump);
        if (!writeState(app, out)) {
            std::cerr << "Cannot write the dump to " << options.dump << "\n";
            status = 1;
        }
    }
    if (!writeRecord(options, app)) status = 1;
    app.setRenderer(nullptr);
    app.audio().setOutput(nullptr);
    if (scenario && scenario->failures() > 0) {
        std::cerr << scenario->failures() << " scenario event(s) failed; see the log\n";
        if (status == 0) status = 3;
    }
    return status;
}

}  // namespace platform
