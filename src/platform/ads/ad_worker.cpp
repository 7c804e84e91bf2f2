/*
 * Runs scheduled tasks one at a time on its own thread, against a clock that moves only through
 * advance(). One mutex guards the queue, clock and flags; wake rouses the worker and idle releases
 * settle().
 */
#include "platform/ads/ad_worker.h"

namespace platform::ads {

AdWorker::AdWorker() : thread([this] { run(); }) {}

AdWorker::~AdWorker() {
    {
        std::lock_guard guard(lock);
        // Tasks still queued are dropped; one already running finishes before the join returns.
        stopping = true;
    }
    wake.notify_all();
    thread.join();
}

void AdWorker::schedule(double due, std::function<void()> task) {
    {
        std::lock_guard guard(lock);
        // The sequence number breaks ties: two tasks due at 1.5 keep their scheduling order.
        tasks.emplace(std::pair{due, sequence++}, std::move(task));
    }
    wake.notify_all();
}

void AdWorker::advance(double now) {
    {
        std::lock_guard guard(lock);
        if (now > clock) clock = now;
    }
    wake.notify_all();
}

void AdWorker::settle() {
    std::unique_lock guard(lock);
    idle.wait(guard, [this] { return !busy && !hasDueTask(); });
}

double AdWorker::now() const {
    std::lock_guard guard(lock);
    return clock;
}

void AdWorker::setObserver(std::function<void()> o) {
    std::lock_guard guard(lock);
    observer = std::move(o);
}

bool AdWorker::hasDueTask() const { return !tasks.empty() && tasks.begin()->first.first <= clock; }

void AdWorker::run() {
    std::unique_lock guard(lock);
    for (;;) {
        wake.wait(guard, [this] { return stopping || hasDueTask(); });
        if (stopping) return;
        auto task = std::move(tasks.begin()->second);
        tasks.erase(tasks.begin());
        busy = true;
        auto watch = observer;
        // Unlocked so that the task can call schedule() or now() without deadlock; busy keeps
        // settle() waiting meanwhile.
        guard.unlock();
        task();
        if (watch) watch();
        guard.lock();
        busy = false;
        if (!hasDueTask()) idle.notify_all();
    }
}

}  // namespace platform::ads
