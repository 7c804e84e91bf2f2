#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace platform {

// Work handed to the main thread by other threads (the ad service reports from its own), run in
// frame step 3. The only lock in the engine, and it is held only to move the list.
class MainThreadQueue {
public:
    void post(std::function<void()> work);
    // Frame step 3: runs what was posted before this call; work posted meanwhile waits a frame.
    void drain();

private:
    std::mutex lock;
    std::vector<std::function<void()>> queued;
};

}  // namespace platform
