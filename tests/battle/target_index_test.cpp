/*
 * Compares the indexed target search with a plain scan, first on bare positions and then in whole
 * battles. The TargetIndex tests build an index from a list and check choose() against the static
 * scan(), with ties, distance bounds and positions that are not finite. fight() then plays a
 * seeded battle in one search mode and returns a hash and counts, which must agree between the two
 * modes. The last test plays a larger battle and looks only at how many units overlap. In both
 * kinds of battle the units are placed first, one frame passes, and the start button is pressed
 * through input events.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "battle/character.h"
#include "battle/target_index.h"
#include "battle/unit_state_hash.h"
#include "game_types.h"
#include "platform/app/app.h"
#include "platform/app/scenario_support.h"
#include "platform/content/content.h"
#include "platform/core/random.h"
#include "platform/input/input.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"

using namespace platform;
using battle::Character;
using battle::TargetIndex;

namespace {

// Candidates on a half-unit lattice, so that equal distances (ties) are common.
std::vector<Vector3> lattice(Random& r, int count, float spread, float height) {
    std::vector<Vector3> out;
    for (int i = 0; i < count; ++i) {
        // Doubling, rounding and halving gives steps of 0.5: 1.3 becomes round(2.6) / 2 = 1.5.
        auto snap = [](float v) { return std::round(v * 2) / 2; };
        // A braced list is evaluated left to right, so x, y and z take their numbers from the
        // generator in a fixed order.
        out.push_back(
            {snap(r.range(-spread, spread)), snap(r.range(0.0f, height)), snap(r.range(-spread, spread))});
    }
    return out;
}

}  // namespace

TEST(TargetIndex, ChoosesWhatThePlainScanChooses) {
    // The packed case puts 1500 candidates on 17 x 17 = 289 lattice points, so many share a
    // position exactly and only list order can separate them.
    struct Case {
        const char* name;
        int count;
        float spread;
        float height;
    } cases[] = {{"packed", 1500, 4, 0},
                 {"dense", 400, 6, 0},
                 {"field", 600, 60, 0},
                 {"sparse", 50, 200, 3},
                 {"one", 1, 5, 0}};
    // One generator feeds all the cases in turn, so adding or resizing a case also changes the
    // positions of those after it.
    Random r(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int round = 0; round < 5; ++round) {
            std::vector<Vector3> candidates = lattice(r, c.count, c.spread, c.height);
            // A far outpost: the searchers behind the army look past the whole grid.
            if (round % 2) candidates.push_back({900, 0, -900});
            TargetIndex index;
            index.build(candidates);
            // Searchers spread half as far again as the candidates, so some stand outside them: up
            // to 6 from the centre in the packed case, where candidates end at 4.
            for (const Vector3& from : lattice(r, 300, c.spread * 1.5f, c.height)) {
                const int want = TargetIndex::scan(candidates, from);
                ASSERT_EQ(index.choose(from), want) << "from " << from.x << ", " << from.y << ", " << from.z;
                // A searcher's current target only narrows the search, whichever it is, and a bound
                // that no candidate meets changes nothing either.
                const int current = int(r.range(0.0f, float(candidates.size()) - 0.01f));
                // Bounds are squared distances, like this one. The right answer can lie beyond the
                // held target, because an earlier candidate within 2 is preferred to a nearer
                // later one, so a bound cannot simply discard what is farther.
                const float held = TargetIndex::sqrDistance(candidates[std::size_t(current)], from);
                ASSERT_EQ(index.choose(from, held), want) << "with " << current << " held";
                // A quarter of the squared distance is half the distance. The negative bound and
                // the NaN, which compares false with everything, admit no candidate, and the
                // answer must still be the unbounded one.
                for (float bound : {0.0f, held * 0.25f, -1.0f, std::numeric_limits<float>::quiet_NaN()})
                    ASSERT_EQ(index.choose(from, bound), want) << "within " << bound;
            }
        }
    }
}

TEST(TargetIndex, TiesGoToTheEarlierCandidateAndTheFirstWithinTwoIsHeld) {
    // Candidates in list order: 0 and 1 tie at 3; 2 at 1.5 and 3 at 1.0 are both within 2.
    std::vector<Vector3> candidates = {{3, 0, 0}, {-3, 0, 0}, {0, 0, 1.5f}, {0, 0, 1}};
    TargetIndex index;
    index.build(candidates);
    // Candidate 3 is the nearest at 1.0, but candidate 2 at 1.5 is already within 2 and comes
    // earlier in the list.
    EXPECT_EQ(index.choose({0, 0, 0}), 2);
    candidates.resize(2);
    // Building again on the same index must replace the old contents: with 2 and 3 gone, the tie
    // at distance 3 goes to index 0.
    index.build(candidates);
    EXPECT_EQ(index.choose({0, 0, 0}), 0);
}

TEST(TargetIndex, PositionsThatAreNotFiniteAreNeverChosen) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // 3e38 is itself a finite float, but its square is past the float range, so that candidate's
    // squared distance is no more usable than those of the first two.
    std::vector<Vector3> candidates = {{nan, 0, 0}, {inf, 0, 0}, {0, 0, 3e38f}, {5, 0, 5}};
    TargetIndex index;
    index.build(candidates);
    // For the searchers that are not finite no distance is an ordinary number, so the scan serves
    // as the reference instead of a fixed index.
    for (Vector3 from : {Vector3{0, 0, 0}, Vector3{nan, 0, 0}, Vector3{-inf, 0, 0}, Vector3{5, 0, -3e38f}})
        EXPECT_EQ(index.choose(from), TargetIndex::scan(candidates, from));
    EXPECT_EQ(index.choose({0, 0, 0}), 3);
    // An empty list is a valid build; the search then answers none instead of an index.
    index.build({});
    EXPECT_EQ(index.choose({0, 0, 0}), TargetIndex::none);
}

namespace {

// Two armies in ranks a few units apart, wizards among them, fought for `frames` after the start.
struct BattleRun {
    std::uint64_t hash = 0;
    // Units present when the start button is pressed, and those of them whose objects are gone at
    // the end.
    std::size_t deployed = 0, fallen = 0;
    // Searches by units that had lost their target, and the indexes built for them.
    std::uint64_t lostSearches = 0, lostBuilds = 0;
};

// Plays one battle in an app of its own. Two calls with the same seed, units and frames differ
// only in the search mode, so a difference in their results comes from the search. If the start
// button is missing, the expectation fails and an empty result comes back.
BattleRun fight(Character::TargetSearch search, std::uint64_t seed, int units, int frames) {
    App::Options options;
    options.registerTypes = battle::test::registerGameTypes;
    options.seed = seed;
    App app(options);
    // The mode is kept in state shared by the app's characters, and is set before the scene loads
    // so that no unit searches in another mode first.
    Character::shared(app).targetSearch = search;
    app.scenes().loadSceneNow("Battle");
    const char* player[] = {"Knight", "Archer", "Skeleton", "Wizard"};
    const char* enemy[] = {"Enemy knight", "Enemy archer", "Enemy skeleton", "Enemy wizard"};
    Random& r = app.random();
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < units / 2; ++i) {
            // Twenty columns 1.5 apart. Unit 45 of a side is in column 5, at x = -7.5, and in rank
            // 45 / 20 = 2, at 5 from the middle line, before the random shifts. The integer
            // division is what forms the ranks.
            float x = -15 + 1.5f * float(i % 20) + r.range(-0.3f, 0.3f);
            float z = (2 + 1.5f * float(i / 20) + r.range(0.0f, 0.5f)) * (side ? 1.0f : -1.0f);
            const char* kind = side ? enemy[i % 4] : player[i % 4];
            app.scene().instantiate(app.content().findTemplate(kind), Vector3{x, 0, z},
                                    Quaternion::identity());
        }
    app.tick(1.0 / 60);
    Ref<GameObject> start = app.scene().findByPath("Canvas/Start panel/Start button");
    EXPECT_TRUE(start);
    if (!start) return {};
    auto center = scenario_support::widgetCenter(app, *start);
    app.input().post({.kind = InputEvent::Kind::PointerMove, .position = center.value_or(Vector2{})});
    app.input().post({.kind = InputEvent::Kind::ButtonDown, .button = 0});
    app.tick(1.0 / 60);
    // The release is only queued here; the first tick of the loop below delivers it. The units are
    // therefore listed before that tick, while all that were placed are still there.
    app.input().post({.kind = InputEvent::Kind::ButtonUp, .button = 0});
    BattleRun run;
    // References are kept instead of pointers because a reference tests false once its object is
    // destroyed, which is how the fallen are counted below.
    std::vector<Ref<GameObject>> deployed;
    for (Character* c : app.scene().findObjectsOfType<Character>()) deployed.emplace_back(&c->gameObject());
    for (int f = 0; f < frames; ++f) app.tick(1.0 / 60);
    run.deployed = deployed.size();
    for (const Ref<GameObject>& unit : deployed) run.fallen += unit ? 0 : 1;
    run.hash = battle::unitStateHash(app.scene());
    run.lostSearches = Character::shared(app).lostTargets.searches();
    run.lostBuilds = Character::shared(app).lostTargets.builds();
    return run;
}

}  // namespace

TEST(TargetSearchModes, GiveTheSameBattleToTheBit) {
    for (std::uint64_t seed : {1, 2, 3})
        for (int units : {100, 300}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(units) + " units");
            // 240 frames are four seconds of battle.
            BattleRun indexed = fight(Character::TargetSearch::Index, seed, units, 240);
            BattleRun reference = fight(Character::TargetSearch::Reference, seed, units, 240);
            // Only a battle with deaths puts the searches at every death to the test.
            EXPECT_GT(indexed.fallen, indexed.deployed / 10);
            EXPECT_EQ(indexed.hash, reference.hash);
            EXPECT_EQ(indexed.fallen, reference.fallen);
            // Units that lose their target in their own update search too, and an index serves
            // several of those searches.
            EXPECT_GT(indexed.lostSearches, 0u);
            EXPECT_EQ(indexed.lostSearches, reference.lostSearches);
            EXPECT_GT(indexed.lostBuilds, 0u);
            // Fewer builds than searches means that at least one index answered more than one
            // search.
            EXPECT_LT(indexed.lostBuilds, indexed.lostSearches);
            // The reference mode has to manage without building an index at all.
            EXPECT_EQ(reference.lostBuilds, 0u);
        }
}

TEST(BattleCrowd, FewUnitsStandOnTopOfAnotherAfterTenSecondsOfAThousandUnitBattle) {
    App::Options options;
    options.registerTypes = battle::test::registerGameTypes;
    App app(options);
    app.scenes().loadSceneNow("Battle");
    // Two armies of 500 in ranks 25 abreast, a few metres apart.
    const char* player[] = {"Knight", "Knight", "Archer", "Skeleton"};
    const char* enemy[] = {"Enemy knight", "Enemy knight", "Enemy archer", "Enemy skeleton"};
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < 500; ++i) {
            // Column centres lie 34 / 25 = 1.36 apart, the first at -17 + 0.68 = -16.32.
            float x = -17 + 34.0f * (float(i % 25) + 0.5f) / 25;
            // 500 units make 20 ranks, 2 apart over a depth of 40. The first rank has depth 1 and
            // so stands 3 from the middle line.
            float depth = 40.0f * (float(i / 25) + 0.5f) / 20;
            const char* kind = side ? enemy[i % 4] : player[i % 4];
            app.scene().instantiate(app.content().findTemplate(kind),
                                    Vector3{x, 0, side ? 2 + depth : -2 - depth}, Quaternion::identity());
        }
    app.tick(1.0 / 60);
    Ref<GameObject> start = app.scene().findByPath("Canvas/Start panel/Start button");
    ASSERT_TRUE(start);
    auto center = scenario_support::widgetCenter(app, *start);
    app.input().post({.kind = InputEvent::Kind::PointerMove, .position = center.value_or(Vector2{})});
    app.input().post({.kind = InputEvent::Kind::ButtonDown, .button = 0});
    app.tick(1.0 / 60);
    app.input().post({.kind = InputEvent::Kind::ButtonUp, .button = 0});
    for (int f = 0; f < 600; ++f) app.tick(1.0 / 60);

    std::vector<Character*> living = app.scene().findObjectsOfType<Character>();
    // The limit below is a share of the living, so it needs enough of them: with 101 alive it is
    // 2.02, which lets two units overlap.
    ASSERT_GT(living.size(), 100u);
    int stacked = 0;
    // A unit counts once however many others stand within its radius, because the inner loop stops
    // at the first. Two units on one spot count as two.
    for (Character* u : living) {
        ASSERT_TRUE(u->agent);
        for (Character* v : living)
            if (v != u &&
                Vector3::distance(u->transform().position(), v->transform().position()) < u->agent->radius) {
                ++stacked;
                break;
            }
    }
    EXPECT_LT(double(stacked), 0.02 * double(living.size())) << stacked << " of " << living.size();
}
