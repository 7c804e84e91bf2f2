/*
 * Stops the battle by setting the time scale to 0 and resumes it with 1. The key, read in
 * update(), and the registered operation both go through togglePause(), and isPaused tells this
 * pause from a stop set elsewhere.
 */
#include "battle/pause.h"

#include "battle/manager.h"
#include "platform/app/app.h"
#include "platform/content/type_registry.h"
#include "platform/input/input.h"
#include "platform/input/key_code_codec.h"

namespace battle {

using namespace platform;

void Pause::start() {
    if (pausedPanel) pausedPanel->setActive(false);
}

void Pause::update() {
    // A surrender while paused ends the battle; the pause must not set it running again.
    if (isPaused && battleOver()) {
        // Cleared directly, since setPaused(false) would also set the time scale to 1.
        isPaused = false;
        if (pausedPanel) pausedPanel->setActive(false);
    }
    if (app().input().getKeyDown(pauseKey)) togglePause();
}

void Pause::togglePause() {
    if (isPaused) {
        setPaused(false);
    } else if (app().time().timeScale() > 0 && !battleOver()) {
        // Reached only while time runs: had something else stopped it, the later resume would
        // overwrite that stop with 1.
        setPaused(true);
    }
}

void Pause::setPaused(bool on) {
    isPaused = on;
    app().time().setTimeScale(on ? 0.0f : 1.0f);
    if (pausedPanel) pausedPanel->setActive(on);
}

bool Pause::battleOver() const {
    const Manager::Shared& flow = Manager::shared(app());
    return flow.gameOver || flow.victory;
}

void Pause::describe(TypeBuilder<Pause>& t) {
    t.field("pauseKey", &Pause::pauseKey)
        .field("pausedPanel", &Pause::pausedPanel)
        .operation("togglePause", &Pause::togglePause);
}

}  // namespace battle
