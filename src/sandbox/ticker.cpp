/*
 * Counts updates and timed calls side by side.
 */
#include "sandbox/ticker.h"

#include "platform/content/type_registry.h"

namespace sandbox {

// Tick is named by a string, so renaming the method means changing this literal too. The first
// call comes after one full interval.
void Ticker::start() { invokeRepeating("Tick", interval, interval); }

void Ticker::update() { ++frames; }

void Ticker::Tick() { ++ticks; }

// Clears the counters only; the repeating call goes on.
void Ticker::Reset() {
    frames = 0;
    ticks = 0;
}

void Ticker::describe(platform::TypeBuilder<Ticker>& t) {
    t.field("interval", &Ticker::interval)
        .field("frames", &Ticker::frames)
        .field("ticks", &Ticker::ticks)
        .operation("Tick", &Ticker::Tick)
        .operation("Reset", &Ticker::Reset);
}

}  // namespace sandbox
