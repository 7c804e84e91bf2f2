#pragma once

namespace platform {

class App;
struct RunnerOptions;

// Runs the App in a window until it is closed, or for --frames frames; writes --screenshot at the end.
// Returns the process exit code.
int runWindow(const RunnerOptions& options, App& app);

}  // namespace platform
