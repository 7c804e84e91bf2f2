#include <gtest/gtest.h>

#include <cstdlib>

TEST(WindowSmoke, NeedsADisplay) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    SUCCEED();
}
