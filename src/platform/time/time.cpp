/*
 * Advances the real and scaled clocks by one frame, counting a negative duration as zero.
 */
#include "platform/time/time.h"

namespace platform {

void Time::beginFrame(double realSeconds) {
    if (realSeconds < 0) realSeconds = 0;
    realDelta = realSeconds;
    scaledDelta = realSeconds * double(scale);
    realTime += realSeconds;
    gameTime += scaledDelta;
    ++frames;
}

}  // namespace platform
