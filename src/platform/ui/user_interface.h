#pragma once

namespace platform {

class App;

// Pointer events on widgets and the GUI pass of one App.
class UserInterface {
public:
    explicit UserInterface(App& app) : app(app) {}
    // Frame step 4: hit tests and widget events.
    void processEvents() {}
    // Frame step 12, around the onGUI calls.
    void beginGUI() {}
    void endGUI() {}

private:
    [[maybe_unused]] App& app;
};

}  // namespace platform
