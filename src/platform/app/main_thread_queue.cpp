/*
 * Work is appended under the lock, swapped out in one batch under the lock, and run after release,
 * so it can post again.
 */
#include "platform/app/main_thread_queue.h"

namespace platform {

void MainThreadQueue::post(std::function<void()> work) {
    std::lock_guard guard(lock);
    queued.push_back(std::move(work));
}

void MainThreadQueue::drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard guard(lock);
        batch.swap(queued);
    }
    for (auto& work : batch) work();
}

}  // namespace platform
