/*
 * Checks that an App tells its foreground listeners about changes only, and that being minimised
 * overrides focus.
 */
#include <gtest/gtest.h>

#include "platform/app/app.h"

using namespace platform;

TEST(AppForeground, ListenersHearEachChangeOnce) {
    App app;
    std::vector<bool> heard;
    app.onForegroundChanged([&](bool f) { heard.push_back(f); });
    app.setForeground(true);  // already there: no change
    app.setForeground(false);
    app.setForeground(false);
    app.setForeground(true);
    // Four calls give two entries: the first and third repeat the current state and are not passed
    // on.
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    EXPECT_TRUE(app.inForeground());
    EXPECT_TRUE(app.log().contains("App moved to the background"));
}

TEST(AppForeground, AMinimisedAppStaysInTheBackgroundUntilItIsRestored) {
    App app;
    std::vector<bool> heard;
    app.onForegroundChanged([&](bool f) { heard.push_back(f); });
    app.setMinimized(true);
    app.setForeground(true);  // focus alone does not bring a minimised window back
    EXPECT_FALSE(app.inForeground());
    app.setMinimized(false);
    app.setMinimized(false);
    // Minimising and restoring are the only changes heard; the focus call and the second restore
    // add nothing.
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    EXPECT_TRUE(app.inForeground());
    EXPECT_TRUE(app.log().contains("App minimised"));
    EXPECT_TRUE(app.log().contains("App restored"));
}
