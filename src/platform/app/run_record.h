#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/content/json_cursor.h"
#include "platform/core/value.h"
#include "platform/input/input.h"

namespace platform {

// What a run was given, frame by frame, so that a replay gives it again: the seed, the first scene,
// the stored preferences at the start, and for each frame its time step, the screen size, the input
// queued for it and the scenario events that act on the game directly. Kept in memory as the run
// goes (a few dozen bytes a frame) and written in the scenario format.
class RunRecord {
public:
    struct Start {
        std::uint64_t seed = 0;
        std::string scene;
        int width = 0, height = 0;  // the screen size before the first frame
        // A headless run's full-screen ads close by themselves; a window's wait for the player.
        bool adsCloseByThemselves = true;
        std::vector<std::pair<std::string, Value>> preferences;
    };

    explicit RunRecord(Start start) : begin(std::move(start)) {}

    // A direct event (set, call, spawn, app_state, ad_settings, quit) before the frame about to run,
    // as its scenario key and body; `inputBefore` is how many input events were already queued then,
    // so that the replay keeps their order.
    void event(std::string key, Json body, std::size_t inputBefore);
    // Closes the frame about to run: its time step in seconds, its screen size in pixels and every
    // input event queued for it.
    void frame(double dt, int width, int height, const std::vector<InputEvent>& input);
    // Frames closed so far.
    std::uint64_t frames() const { return steps.size(); }

    // The first `frames` frames (at most frames()) as a replay document.
    Json toJson(std::uint64_t frames) const;
    // Writes toJson(frames) to `file`; returns what went wrong, or an empty text.
    std::string write(const std::filesystem::path& file, std::uint64_t frames) const;

    // Where "Save replay" keeps records (the data folder); empty when the run has none.
    void setFolder(std::filesystem::path folder) { saveFolder = std::move(folder); }
    // Writes the first `frames` frames to a new file "replays/replay-N.json" in the folder, N the first
    // number not taken. Returns the file, or an empty path with `problem` set.
    std::filesystem::path save(std::uint64_t frames, std::string& problem) const;

private:
    struct Step {
        double dt;
        int width, height;
    };
    struct Direct {
        std::uint64_t frame;
        std::size_t inputBefore;
        std::string key;
        Json body;
    };
    struct Queued {
        std::uint64_t frame;
        InputEvent event;
    };

    Start begin;
    std::vector<Step> steps;
    std::vector<Direct> directs;  // in the order they happened
    std::vector<Queued> inputs;   // in the order they were queued
    std::filesystem::path saveFolder;
};

}  // namespace platform
