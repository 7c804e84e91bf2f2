// Selection and move orders of the desktop duel on both devices: the box, the secondary press, the hint.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "duel/box_select_units.h"
#include "duel/unit.h"
#include "duel_rig.h"
#include "platform/input/input.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/render/camera.h"
#include "platform/scene/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace duel::test {
namespace {

using platform::InputEvent;
using platform::Vector2;
using platform::Vector3;

// True below a length of 1e-5. The tests read a clickedPosition of zero as "no move order has
// arrived yet", which is why no order may aim at the world origin.
bool isZero(Vector3 v) { return v.sqrMagnitude() < 1e-10f; }

class DuelSelection : public ::testing::Test {
protected:
    void SetUp() override { rig.startDuel(ann, bob); }

    // Projects through that device's own main camera, so one world point may land on different
    // pixels for ann and bob. The depth is dropped, so callers must pass points in front of the
    // camera.
    static Vector2 screenOf(Player& p, Vector3 world) {
        Vector3 s = platform::Camera::main(p.scene())->worldToScreenPoint(world);
        return {s.x, s.y};
    }
    // The sign of the own castle's x. Tests multiply it by 10 to place things on the player's
    // half, so the same body runs for both devices.
    static float ownSide(Player& p) { return p.castle(true)->transform().position().x < 0 ? -1.0f : 1.0f; }
    static void pointAt(Player& p, Vector2 at) {
        p.app->input().post({.kind = InputEvent::Kind::PointerMove, .position = at});
    }
    static void button(Player& p, int index, bool down) {
        p.app->input().post(
            {.kind = down ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp, .button = index});
    }
    // Down and up are posted in different frames, because the steps between them are what give the
    // press its length. The last step lets the game handle the release before the caller checks
    // anything.
    void press(Player& p, int index, Vector2 at, int frames = 1) {
        pointAt(p, at);
        button(p, index, true);
        rig.step(frames);
        button(p, index, false);
        rig.step();
    }
    // A unit made by the master client and held where it is put, as the given device sees it.
    Unit* unitOn(Player& p, bool masterSide, Vector3 at) {
        // Both sides' units are spawned through ann's castles, even when bob's device is under
        // test. His copy then has to arrive over the network.
        ann.castle(masterSide)->SpawnUnit(at, masterSide, 0);
        // Relies on the newest unit being last in the list, so it must be read straight after the
        // spawn, before a frame runs.
        Unit* made = ann.scene().findObjectsOfType<Unit>().back();
        made->getComponent<platform::NavMeshAgent>()->enabled = false;
        // The network id is what ties the copies of one unit together across devices; onMaster
        // uses it for the way back.
        int id = made->getComponent<platform::net::NetworkView>()->id();
        Unit* seen = nullptr;
        EXPECT_TRUE(rig.stepUntil([&] {
            platform::net::NetworkView* v = p.net().findView(id);
            seen = v ? v->getComponent<Unit>() : nullptr;
            return seen != nullptr;
        }));
        if (!seen) return nullptr;
        // The client's copy runs on its own for its first second, then follows the master client's.
        if (&p != &ann) {
            seen->getComponent<platform::NavMeshAgent>()->enabled = false;
            // At 60 frames per second this is 1.5 s, enough to pass the first second and let the
            // copy settle near the master client's position.
            rig.step(90);
            EXPECT_LT(Vector3::distance(seen->transform().position(), at), 0.5f);
        }
        return seen;
    }
    // The way back from unitOn. The lookup is dereferenced at once, so the unit must still exist
    // on the master client.
    Unit* onMaster(Unit* unit) {
        return ann.net()
            .findView(unit->getComponent<platform::net::NetworkView>()->id())
            ->getComponent<Unit>();
    }
    // The corners are sorted after projection, so the drag runs from the lowest to the highest
    // pixel on both axes whichever way the camera turns the world. Press, move and release each
    // get a frame of their own, so the box exists before it is let go.
    void drawBox(Player& p, Vector3 cornerA, Vector3 cornerB) {
        Vector2 a = screenOf(p, cornerA), b = screenOf(p, cornerB);
        pointAt(p, {std::min(a.x, b.x), std::min(a.y, b.y)});
        button(p, 0, true);
        rig.step();
        pointAt(p, {std::max(a.x, b.x), std::max(a.y, b.y)});
        rig.step();
        button(p, 0, false);
        rig.step();
    }

    // Must stay above the two references: members initialise in declaration order, and both
    // players are added to this rig.
    DuelRig rig;
    Player& ann = rig.add("ann");
    Player& bob = rig.add("bob");
};

TEST_F(DuelSelection, TheOpponentsUnitsAreNeverSelectedEvenInsideTheBoxOnEitherDevice) {
    for (Player* p : {&ann, &bob}) {
        SCOPED_TRACE(p == &ann ? "ann, the master client" : "bob, the client");
        bool master = p == &ann;
        float x = ownSide(*p) * 10;
        Unit* mine = unitOn(*p, master, {x, 0.25f, 0});
        // Three units along z from the own one, well inside a box that reaches from -6 to 6. Only
        // ownership can keep it unselected.
        Unit* theirs = unitOn(*p, !master, {x, 0.25f, 3});
        p->castle(true)->ChangeSelectionMode();
        drawBox(*p, {x - 4, 0, -6}, {x + 4, 0, 6});
        EXPECT_TRUE(mine->selected);
        EXPECT_FALSE(theirs->selected);
        // Selections are only ever added: a second box beside them keeps them.
        drawBox(*p, {x - 4, 0, 10}, {x + 4, 0, 14});
        EXPECT_TRUE(mine->selected);
        p->castle(true)->ChangeSelectionMode();
    }
}

TEST_F(DuelSelection, TheBoxIsCentredOnTheDragAndSizedInTheInterfaceRootsUnits) {
    CastleMultiplayer* own = ann.castle(true);
    own->ChangeSelectionMode();
    BoxSelectUnits* box = own->boxSelection.get();
    // The rest of the test needs the box component, so a missing one ends it here.
    ASSERT_NE(box, nullptr);
    pointAt(ann, {400, 300});
    button(ann, 0, true);
    rig.step();
    pointAt(ann, {1000, 600});
    rig.step();
    // Read while the button is still down, since the release ends the drag.
    platform::RectTransform* r = ann.ui()->selectionBox->getComponent<platform::RectTransform>();
    EXPECT_EQ(r->pivot, (Vector2{0.5f, 0.5f}));
    EXPECT_EQ(r->anchorMin, (Vector2{0.5f, 0.5f}));
    EXPECT_EQ(r->anchorMax, (Vector2{0.5f, 0.5f}));
    // With the pivot in the middle, the position is the centre of the drag: (400 + 1000) / 2 = 700
    // and (300 + 600) / 2 = 450.
    Vector3 centre = r->position();
    EXPECT_NEAR(centre.x, 700, 0.5f);
    EXPECT_NEAR(centre.y, 450, 0.5f);
    // Sizes are kept in canvas units and the pointer in pixels. At a scale of 2, the 600 by 300
    // pixel drag would have to be stored as 300 by 150.
    float scale = ann.ui()->selectionCanvas->getComponent<platform::Canvas>()->scale();
    EXPECT_NEAR(r->size().x * scale, 600, 0.5f);
    EXPECT_NEAR(r->size().y * scale, 300, 0.5f);
    button(ann, 0, false);
    rig.step();
}

TEST_F(DuelSelection, ASecondaryPressOffTheGroundShowsTheMarkerWhereItWasAndGivesNoOrder) {
    for (Player* p : {&ann, &bob}) {
        SCOPED_TRACE(p == &ann ? "ann, the master client" : "bob, the client");
        bool master = p == &ann;
        float x = ownSide(*p) * 10;
        Unit* mine = unitOn(*p, master, {x, 0.25f, 0});
        Unit* theirs = unitOn(*p, !master, {x, 0.25f, 6});
        CastleMultiplayer* own = p->castle(true);
        own->ChangeSelectionMode();
        // Set directly, so the test does not depend on the box working.
        mine->selected = true;
        platform::GameObject& marker = *p->ui()->boxSelectTarget;
        Vector3 markerBefore = marker.transform().position();
        ASSERT_FALSE(marker.activeSelf());
        // Both points are lifted above the object's origin so that the press lands on its body and
        // not on the ground beside it.
        struct Case {
            const char* what;
            Vector3 at;
        } cases[] = {
            {"on a unit", theirs->transform().position() + Vector3{0, 0.8f, 0}},
            {"on the own castle", own->castleParts[0].castlePart->transform().position() + Vector3{0, 2, 0}}};
        for (const Case& c : cases) {
            press(*p, 1, screenOf(*p, c.at));
            // Ten frames leave time for a wrongly sent order to reach the master client; without
            // them the zero check could pass too early.
            rig.step(10);
            EXPECT_TRUE(marker.activeSelf()) << c.what;
            EXPECT_EQ(marker.transform().position(), markerBefore) << c.what;
            EXPECT_TRUE(isZero(onMaster(mine)->clickedPosition)) << c.what;
            // Hidden again so that the next case proves its own press showed the marker.
            marker.setActive(false);
        }
        // The same press on the ground orders.
        Vector3 ground{x, 0, -8};
        press(*p, 1, screenOf(*p, ground));
        ASSERT_TRUE(rig.stepUntil([&] { return !isZero(onMaster(mine)->clickedPosition); }, 30));
        EXPECT_LT(Vector3::distance(onMaster(mine)->clickedPosition, ground), 0.1f);
        EXPECT_TRUE(isZero(onMaster(theirs)->clickedPosition));
        own->ChangeSelectionMode();
    }
}

TEST_F(DuelSelection, AClientOrderWithNothingSelectedMovesNothingOnTheMasterClient) {
    Unit* mine = unitOn(bob, false, {10, 0.25f, 0});
    bob.castle(true)->ChangeSelectionMode();
    // The premise of the test: with a unit selected, the press below would be a real order.
    ASSERT_TRUE(bob.castle(true)->SelectedUnits().empty());
    Vector3 ground{12, 0, -8};
    press(bob, 1, screenOf(bob, ground));
    rig.step(10);
    EXPECT_TRUE(bob.ui()->boxSelectTarget->activeSelf());
    // Unlike a press off the ground, this one does move the marker to the pressed point, although
    // no unit follows.
    EXPECT_LT(Vector3::distance(bob.ui()->boxSelectTarget->transform().position(), ground), 0.1f);
    EXPECT_TRUE(isZero(onMaster(mine)->clickedPosition));
    EXPECT_TRUE(isZero(mine->clickedPosition));
}

TEST_F(DuelSelection, AShortTapInSelectionModeShowsTheHintForOneSecond) {
    CastleMultiplayer* own = ann.castle(true);
    platform::GameObject& hint = *ann.ui()->selectionModeLabel;
    struct Case {
        const char* what;
        int heldFrames;
        bool shows;
    } cases[] = {{"a tap", 5, true}, {"a press of 0.5 s", 30, false}};
    own->ChangeSelectionMode();
    for (const Case& c : cases) {
        press(ann, 0, {960, 540}, c.heldFrames);
        EXPECT_EQ(hint.activeSelf(), c.shows) << c.what;
        // Two frames more than a second, so a hint that was shown has run out by now.
        rig.step(62);
        EXPECT_FALSE(hint.activeSelf()) << c.what;
    }
    // A tap while the hint shows starts no second routine: the hint goes a second after the first.
    press(ann, 0, {960, 540});
    rig.step(30);
    press(ann, 0, {960, 540});
    // 30 + 2 + 30 frames have passed since the first tap but only about half a second since the
    // second. A hint restarted by the second tap would still be showing.
    rig.step(30);
    EXPECT_FALSE(hint.activeSelf());
    own->ChangeSelectionMode();
    press(ann, 0, {960, 540});
    EXPECT_FALSE(hint.activeSelf()) << "outside selection mode";
}

}  // namespace
}  // namespace duel::test
