#include "platform/scene/start_queue.h"

#include "platform/scene/behaviour.h"

namespace platform {

void StartQueue::add(Behaviour& b) { queue.push_back({&b, 0}); }

void StartQueue::woken(Behaviour& b) {
    if (b.startWait) wokenFlags[b.startWait] = 1;
}

std::uint32_t StartQueue::takeWait() {
    if (freeWaits.empty()) {
        wokenFlags.push_back(0);
        return std::uint32_t(wokenFlags.size() - 1);
    }
    std::uint32_t wait = freeWaits.back();
    freeWaits.pop_back();
    wokenFlags[wait] = 0;
    return wait;
}

void StartQueue::dropWait(std::uint32_t wait) {
    if (wait) freeWaits.push_back(wait);
}

void StartQueue::startReady() {
    std::vector<Entry> pass;
    pass.swap(spare);
    pass.swap(queue);
    for (Entry& e : pass) {
        // Nothing switched its object on since: still waiting, told without touching it.
        if (e.wait && !wokenFlags[e.wait]) {
            queue.push_back(e);
            continue;
        }
        Behaviour* b = e.behaviour.get();
        if (!b || b->hasStarted) {
            dropWait(e.wait);
            continue;
        }
        if (!b->isActiveAndEnabled()) {
            // Only an object's switching on is told; a plain `enabled` set is looked for every pass.
            if (!b->enabled) {
                dropWait(e.wait);
                e.wait = 0;
            } else if (!e.wait) {
                e.wait = takeWait();
            }
            wokenFlags[e.wait] = 0;
            b->startWait = e.wait;
            queue.push_back(e);
            continue;
        }
        dropWait(e.wait);
        b->startWait = 0;
        b->hasStarted = true;
        b->start();
    }
    pass.clear();
    spare.swap(pass);
}

}  // namespace platform
