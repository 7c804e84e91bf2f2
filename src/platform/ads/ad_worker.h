#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace platform::ads {

// The simulated network's own thread. A task runs there once the clock that advance() moves has
// reached its time; tasks due together run in the order they were scheduled, so a run is the same
// for the same inputs.
class AdWorker {
public:
    AdWorker();
    ~AdWorker();
    AdWorker(const AdWorker&) = delete;
    AdWorker& operator=(const AdWorker&) = delete;

    // From any thread; `due` in the clock's seconds.
    void schedule(double due, std::function<void()> task);
    // Moves the clock on (never back); the tasks due by then start on the worker. Does not wait.
    void advance(double now);
    // Waits until every task due by the clock, and every task those scheduled due by it, has run.
    void settle();
    double now() const;
    // Runs on the worker after each task (a test holds the thread there at a barrier).
    void setObserver(std::function<void()> observer);

private:
    bool hasDueTask() const;
    void run();

    mutable std::mutex lock;
    std::condition_variable wake, idle;
    std::map<std::pair<double, std::uint64_t>, std::function<void()>> tasks;
    std::uint64_t sequence = 0;
    double clock = 0;
    bool busy = false, stopping = false;
    std::function<void()> observer;
    // Last, so that it starts after everything it uses.
    std::thread thread;
};

}  // namespace platform::ads
