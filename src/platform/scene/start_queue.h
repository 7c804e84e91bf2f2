#pragma once

#include <cstdint>
#include <vector>

#include "platform/scene/ref.h"

namespace platform {

class Behaviour;

// Behaviours awoken but not yet started, in the order they were queued. One waiting on an inactive
// object stays queued; it is looked at again only once something switched its object on or
// destroyed it, so that thousands of idle health bars cost a pass almost nothing.
class StartQueue {
public:
    void add(Behaviour& b);
    // Its object became active in the hierarchy, or it is being destroyed.
    void woken(Behaviour& b);
    // Starts, in queue order, each behaviour that is active and enabled when the pass reaches it;
    // those added meanwhile wait for the next pass, placed as they were added.
    void startReady();

private:
    struct Entry {
        Ref<Behaviour> behaviour;
        // Of a behaviour last seen waiting on an inactive object; 0 for one to look at in any case.
        std::uint32_t wait = 0;
    };
    std::uint32_t takeWait();
    void dropWait(std::uint32_t wait);
    // Puts the behaviours added during a pass where the old queue had them: each after the entries
    // kept before the start that added it.
    void mergeAdded();

    // Kept in place across a pass, so that the many still waiting are not copied every frame.
    std::vector<Entry> queue;
    struct Added {
        std::size_t before = 0;  // entries kept ahead of it
        Entry entry;
    };
    std::vector<Added> added;
    bool passing = false;
    std::size_t kept = 0;
    // Per wait: set when its behaviour was woken since it was last looked at. Index 0 unused.
    std::vector<char> wokenFlags{0};
    std::vector<std::uint32_t> freeWaits;
};

}  // namespace platform
