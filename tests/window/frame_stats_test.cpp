/*
 * Feeds known frame times in milliseconds to FrameStats and checks the figures and the exact
 * summary text it gives back.
 */
#include "platform/app/window/frame_stats.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(FrameStats, SummarisesMeanPercentileAndWorstFrame) {
    FrameStats s;
    for (int i = 1; i <= 100; ++i) s.add(double(i));
    EXPECT_DOUBLE_EQ(s.mean(), 50.5);
    // Of the sorted values 1 to 100, 96 is the one at zero-based position 95, which is 0.95 × 100.
    EXPECT_DOUBLE_EQ(s.percentile(0.95), 96);
    EXPECT_DOUBLE_EQ(s.percentile(1), 100);
    EXPECT_EQ(s.summary(), "frames 100, per frame: mean 50.50 ms, 95% 96.00 ms, max 100.00 ms");
}

TEST(FrameStats, LeavesOutStartUpFramesWhenThereAreMore) {
    FrameStats s;
    s.add(500);  // the first frame compiles shaders
    s.add(2);
    s.add(4);
    EXPECT_EQ(s.summary(1), "frames 2, per frame: mean 3.00 ms, 95% 4.00 ms, max 4.00 ms");
    // Skipping 10 would leave nothing of one frame, so that frame stays in.
    FrameStats few;
    few.add(7);
    EXPECT_EQ(few.summary(10), "frames 1, per frame: mean 7.00 ms, 95% 7.00 ms, max 7.00 ms");
    EXPECT_EQ(FrameStats{}.mean(), 0);
}

}  // namespace
}  // namespace platform
