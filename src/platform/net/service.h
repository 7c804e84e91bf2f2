#pragma once

namespace platform {
class App;
}

namespace platform::net {

// The room service client of one App.
class Service {
public:
    explicit Service(App& app) : app(app) {}
    // Frame step 2: everything received is handed to the game here.
    void receive() {}
    // Frame step 11: state streams written at the stream rate; sends flushed.
    void send() {}

private:
    [[maybe_unused]] App& app;
};

}  // namespace platform::net
