/*
 * Lets two built-in players fight a whole duel inside one process and compares the result lines
 * they print. Each frame steps the players first and then the rig, which carries both apps
 * forward. The loop ends when both have finished or the time runs out, and parse() turns each
 * summary into an Outcome. One side's kills must be the other side's losses.
 */
#include <gtest/gtest.h>

#include <regex>

#include "duel/duel_autoplay_player.h"
#include "duel/unit.h"
#include "duel_rig.h"

namespace duel::test {
namespace {

struct Outcome {
    bool victory = false;
    int kills = 0, lost = 0;
    std::string opponent;
};

Outcome parse(const std::string& line) {
    static const std::regex form(R"(Duel: (victory|defeat) after (\d\d):(\d\d), (\d+) kills, (\d+) lost, opponent (.*))");
    std::smatch m;
    EXPECT_TRUE(std::regex_match(line, m, form)) << line;
    // A failed expectation does not stop the function, so a line that did not match returns an
    // empty outcome here before its groups are read.
    if (m.empty()) return {};
    return {m[1] == "victory", std::stoi(m[4]), std::stoi(m[5]), m[6]};
}

TEST(DuelAutoplay, TwoBuiltInPlayersFinishADuelWithinFiveMinutes) {
    DuelRig rig;
    Player& ann = rig.add("");
    Player& bob = rig.add("bob");
    DuelAutoplayPlayer annPlays("ann"), bobPlays("");
    bool bobJoined = false;
    // Move orders as the master client carries them out, for each side.
    bool annOrdered = false, bobOrdered = false;
    // 60 frames x 60 seconds x 5 = 18000 frames.
    constexpr int fiveMinutes = 60 * 60 * 5;
    for (int frame = 0; frame < fiveMinutes && !(annPlays.finished() && bobPlays.finished()); ++frame) {
        annPlays.step(*ann.app);
        // The second player comes once the first waits in its room, so the first is the master client.
        bobJoined = bobJoined || ann.net().inRoom();
        if (bobJoined) bobPlays.step(*bob.app);
        rig.step();
        // A unit's clicked position stays zero until it is ordered somewhere, so any length above
        // zero marks an order for its side.
        for (Unit* u : ann.scene().findObjectsOfType<Unit>())
            if (u->clickedPosition.sqrMagnitude() > 0) (u->belongsToMaster() ? annOrdered : bobOrdered) = true;
    }
    ASSERT_TRUE(annPlays.finished()) << "ann, after " << ann.app->time().time() << " s";
    ASSERT_TRUE(bobPlays.finished()) << "bob";
    Outcome a = parse(annPlays.summary()), b = parse(bobPlays.summary());
    EXPECT_NE(a.victory, b.victory) << annPlays.summary() << " / " << bobPlays.summary();
    EXPECT_EQ(a.kills, b.lost);
    EXPECT_EQ(a.lost, b.kills);
    EXPECT_TRUE(annOrdered);
    EXPECT_TRUE(bobOrdered);
    EXPECT_EQ(a.opponent, "bob");
    EXPECT_EQ(b.opponent, "ann");
    EXPECT_TRUE(ann.app->quitting());
}

}  // namespace
}  // namespace duel::test
