/*
 * Checks the duel's two text helpers with tables of input and expected output.
 */
#include <gtest/gtest.h>

#include "duel/duel_text.h"

namespace duel {
namespace {

// Seconds are cut, not rounded (9.99 gives 00:09), and minutes run past 59 with no hours: 6000 /
// 60 = 100.
TEST(DuelText, DurationShowsMinutesAndSeconds) {
    struct Case {
        float seconds;
        const char* text;
    } cases[] = {{65.3f, "01:05"}, {9.99f, "00:09"}, {600, "10:00"},
                 {6000, "100:00"}, {0, "00:00"},     {59.99f, "00:59"}};
    for (const Case& c : cases) EXPECT_EQ(durationText(c.seconds), c.text) << c.seconds;
}

// The limit is 32 bytes. Malformed UTF-8 is dropped byte by byte, and a control encoded in two
// bytes goes too.
TEST(DuelText, NickNamesAreCutAtCharactersAndCleanedOfControls) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"ann", "ann"},
        {"a\nn\tn\x7f", "ann"},
        {std::string(40, 'x'), std::string(32, 'x')},
        // 31 bytes and a two-byte letter: the letter would pass the limit, so it goes whole.
        {std::string(31, 'x') + "\xc3\xa9", std::string(31, 'x')},
        {"\xc3\xa9l\xc3\xa8ve", "\xc3\xa9l\xc3\xa8ve"},
        {"bad\xff\xfe byte", "bad byte"},
        {"over\xc0\xaflong", "overlong"},
        {"c1\xc2\x85line", "c1line"},
    };
    for (const Case& c : cases) EXPECT_EQ(cleanNickName(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace duel
