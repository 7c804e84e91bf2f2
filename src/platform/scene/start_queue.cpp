/*
 * Runs start() on queued behaviours and compacts the queue in the same pass. Entries still waiting
 * slide down to the front, while additions made during the pass are held aside and merged in
 * afterwards. An entry waiting on an inactive object holds a number into wokenFlags, shared with
 * its behaviour, so that woken() can mark it for another look.
 */
#include "platform/scene/start_queue.h"

#include "platform/scene/behaviour.h"

namespace platform {

void StartQueue::add(Behaviour& b) {
    if (passing)
        added.push_back({kept, {&b, 0}});
    else
        queue.push_back({&b, 0});
}

void StartQueue::woken(Behaviour& b) {
    // A startWait of 0 means no number is held, so there is nothing to mark.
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
    passing = true;
    kept = 0;
    const std::size_t count = queue.size();
    for (std::size_t at = 0; at < count; ++at) {
        // This reference stays good through start(), because add() does not touch the queue while
        // a pass runs.
        Entry& e = queue[at];
        auto keep = [&] {
            // `kept` never exceeds `at`, so only entries already looked at are overwritten.
            if (kept != at) queue[kept] = e;
            ++kept;
        };
        // Nothing switched its object on since: still waiting, told without touching it.
        if (e.wait && !wokenFlags[e.wait]) {
            keep();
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
            // Cleared on each look, so the entry is skipped until the next woken(); index 0 may be
            // written too, as it is never consulted.
            wokenFlags[e.wait] = 0;
            b->startWait = e.wait;
            keep();
            continue;
        }
        dropWait(e.wait);
        // The freed number may go to another entry, which a later woken() on this behaviour must
        // not mark.
        b->startWait = 0;
        b->hasStarted = true;
        b->start();
    }
    queue.resize(kept);
    passing = false;
    if (!added.empty()) mergeAdded();
}

void StartQueue::mergeAdded() {
    std::vector<Entry> merged;
    merged.reserve(queue.size() + added.size());
    std::size_t next = 0;
    // Runs one past the end to take additions made after the last kept entry. With A and B kept
    // and X added at 1, the result is A, X, B.
    for (std::size_t i = 0; i <= queue.size(); ++i) {
        while (next < added.size() && added[next].before == i) merged.push_back(added[next++].entry);
        if (i < queue.size()) merged.push_back(queue[i]);
    }
    queue.swap(merged);
    added.clear();
}

}  // namespace platform
