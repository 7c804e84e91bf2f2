#include "platform/app/window/window_runner.h"

#include <iostream>

#include "platform/app/runner.h"

namespace platform {

int runWindow(const RunnerOptions& options, App& app) {
    std::cerr << "This build has no window yet; running headless.\n";
    return runHeadless(options, app, {});
}

}  // namespace platform
