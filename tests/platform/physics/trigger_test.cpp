/*
 * Checks when trigger contacts begin and which objects hear of them. Each TriggerProbe writes a
 * line to a journal shared by the probes of a test and may then react, for instance by destroying
 * what it met. Tests run a set number of steps and compare the journal, whose order and length
 * show who was told, when and how often. A step finds contacts at the places bodies have when it
 * starts and moves them afterwards, so a body's overlap is reported one step after the move that
 * caused it.
 */
#include <functional>
#include <string>
#include <vector>

#include "platform/physics/physics_fixture.h"
#include "platform/scene/behaviour.h"

using namespace platform;
using test::PhysicsTest;

namespace {

// Records "self<other" for every trigger contact and runs an optional reaction.
class TriggerProbe : public Behaviour {
public:
    std::vector<std::string>* journal = nullptr;
    std::function<void(TriggerProbe&, Collider&)> reaction;

    void onTriggerEnter(Collider& other) override {
        // The names are noted before the reaction runs, because the reaction may destroy the other
        // object.
        if (journal) journal->push_back(gameObject().name() + "<" + other.gameObject().name());
        if (reaction) reaction(*this, other);
    }
};

class TriggerContact : public PhysicsTest {
protected:
    std::vector<std::string> journal;

    TriggerProbe& probe(GameObject& go) {
        auto& p = go.addComponent<TriggerProbe>();
        p.journal = &journal;
        return p;
    }
};

}  // namespace

TEST_F(TriggerContact, FiresOnBothObjectsOnceInTheStepTheOverlapBegins) {
    probe(box("gate", {0, 0, 0}, true).gameObject());
    auto& rb = ball("ball", {0, 0, -3}, {0, 0, 10});
    probe(rb.gameObject());
    steps(19);  // 0.38 s: the ball's front is at 0.3, the gate's face at -0.5: touching since step 17
    EXPECT_EQ(journal, (std::vector<std::string>{"gate<ball", "ball<gate"}));
    journal.clear();
    // The ball is still inside the gate for some of these steps, and a contact that merely goes on
    // must not be reported again.
    steps(30);  // through and out the other side
    EXPECT_TRUE(journal.empty());
    rb.setVelocity({0, 0, -10});
    // From 6.8 the ball runs back 8 m to -1.2, beyond the gate's far face. Having left the gate,
    // it counts as entering anew.
    steps(40);  // back through it once
    EXPECT_EQ(journal, (std::vector<std::string>{"gate<ball", "ball<gate"}));
}

TEST_F(TriggerContact, BeginsInTheStepOfFirstOverlap) {
    box("gate", {0, 0, 0}, true);
    auto& rb = ball("ball", {0, 0, -1.5f}, {0, 0, 10});  // 0.5 apart: 0.2 m per step, so at step 3
    probe(rb.gameObject());
    // Two moves close 0.4 of the 0.5 m, so nothing touches yet. The next two steps cover the third
    // move and the step that sees it.
    steps(2);
    EXPECT_TRUE(journal.empty());
    steps(2);
    EXPECT_EQ(journal.size(), 1u);
}

TEST_F(TriggerContact, NeedsATriggerAndABody) {
    struct Case {
        bool firstTrigger, secondTrigger, firstBody;
        std::size_t expected;
    };
    // Two entries mean that both probes were told. A trigger without a body gives none, nor does a
    // body without a trigger; with a body on the first object, a trigger on either side is enough.
    for (Case c : {Case{true, false, false, 0}, Case{false, false, true, 0}, Case{true, true, true, 2},
                   Case{false, true, true, 2}, Case{true, false, true, 2}}) {
        App local;
        auto& a = local.scene().createObject("a");
        a.addComponent<SphereCollider>().isTrigger = c.firstTrigger;
        if (c.firstBody) a.addComponent<Rigidbody>().useGravity = false;
        auto& b = local.scene().createObject("b");
        // The sphere reaches up to 0.5 and the box down to 0, so they overlap from the start and
        // only the flags decide.
        b.transform().setPosition({0, 0.5f, 0});
        b.addComponent<BoxCollider>().isTrigger = c.secondTrigger;
        std::vector<std::string> seen;
        a.addComponent<TriggerProbe>().journal = &seen;
        b.addComponent<TriggerProbe>().journal = &seen;
        for (int i = 0; i < 5; ++i) local.tick(0.02);
        EXPECT_EQ(seen.size(), c.expected) << c.firstTrigger << c.secondTrigger << c.firstBody;
    }
}

TEST_F(TriggerContact, ArrowStuckInAUnitStillFindsTheNext) {
    auto& first = box("first unit", {0, 0, 5});
    auto& second = box("second unit", {10, 0, 5});
    auto& arrow = object("arrow", {0, 0, 0});
    arrow.addComponent<BoxCollider>().isTrigger = true;
    auto& rb = arrow.addComponent<Rigidbody>();
    rb.useGravity = false;
    rb.addForce({0, 0, 1000}, ForceMode::Force);  // 20 m/s
    auto& p = probe(arrow);
    // On contact the arrow stops, becomes kinematic so that its transform leads, and rides on as a
    // child of what it hit.
    p.reaction = [&](TriggerProbe& self, Collider& other) {
        auto* body = self.getComponent<Rigidbody>();
        body->setVelocity({});
        body->isKinematic = true;
        self.transform().setParent(&other.transform());
    };
    steps(20);
    ASSERT_EQ(journal, (std::vector<std::string>{"arrow<first unit"}));
    EXPECT_EQ(arrow.transform().parent(), &first.transform());
    Vector3 stuck = arrow.transform().localPosition();

    // The unit walks on and its arrow with it, into the next unit.
    auto walk = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            first.transform().setPosition(first.transform().position() + Vector3{0.5f, 0, 0});
            steps(1);
        }
    };
    walk(10);
    // Compared exactly: the arrow's place relative to its unit must not drift while the unit
    // carries it.
    EXPECT_EQ(arrow.transform().localPosition(), stuck);
    EXPECT_EQ(journal.size(), 1u);
    // After ten frames the first unit stands at x 5, well short of the second, whose near side is
    // at 9.5. Ten more bring it to 10, and the arrow overlaps the second unit on the way.
    walk(10);
    EXPECT_EQ(journal, (std::vector<std::string>{"arrow<first unit", "arrow<second unit"}));
    EXPECT_EQ(arrow.transform().parent(), &second.transform());
}

TEST_F(TriggerContact, AUnitWalkingIntoAnArrowAtRestMeetsItInTheStepItArrives) {
    auto& arrow = ball("arrow", {0, 0, 0}, {0, 0, 0}, true);
    probe(arrow.gameObject());
    auto& unit = box("unit", {0, 0, 2});  // 1 m of gap, closed 3 cm a frame: it overlaps at the 34th
    auto walk = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            unit.transform().setPosition(unit.transform().position() - Vector3{0, 0, 0.03f});
            steps(1);
        }
    };
    // 33 frames close 0.99 m of the gap and the 34th makes it 1.02. The unit has no body and is
    // moved before the step, so that same step sees it arrive.
    walk(33);
    EXPECT_TRUE(journal.empty());
    walk(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"arrow<unit"}));
}

// A body at rest among colliders that do not move waits for the others to come to it.
TEST_F(TriggerContact, ABodyMeetsABodyAtRestWhicheverCameFirst) {
    // Run in both orders, so that the contact does not depend on which body joined the world
    // first.
    for (bool restingFirst : {true, false}) {
        App local;
        std::vector<std::string> seen;
        auto body = [&](const std::string& name, Vector3 at, Vector3 velocity) {
            auto& go = local.scene().createObject(name);
            go.transform().setPosition(at);
            go.addComponent<SphereCollider>().isTrigger = true;
            auto& rb = go.addComponent<Rigidbody>();
            rb.useGravity = false;
            rb.setVelocity(velocity);
            go.addComponent<TriggerProbe>().journal = &seen;
        };
        // A collider that stays still and is never touched: it ends at z 0.5, while the moving
        // ball starts with its back at 2.4.
        local.scene().createObject("wall").addComponent<BoxCollider>();
        // 1.1 m apart at 0.2 m a step: they overlap after six moves, which the 7th step sees.
        if (restingFirst) body("resting", {0, 0, 5}, {});
        body("moving", {0, 0, 2.9f}, {0, 0, 10});
        if (!restingFirst) body("resting", {0, 0, 5}, {});
        for (int i = 0; i < 6; ++i) local.tick(Time::fixedDeltaTime);
        EXPECT_TRUE(seen.empty()) << restingFirst;
        local.tick(Time::fixedDeltaTime);
        EXPECT_EQ(seen.size(), 2u) << restingFirst;
    }
}

TEST_F(TriggerContact, AColliderAddedOnABodyAtRestMeetsIt) {
    auto& rb = ball("arrow", {0, 0, 0}, {0, 0, 0}, true);
    probe(rb.gameObject());
    // These steps let the arrow come to rest with nothing near it, so the contact below has to
    // come from the new collider alone.
    steps(3);
    box("unit", {0, 0, 0.5f});
    steps(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"arrow<unit"}));
}

// The mines stand 0.1 m apart and the ball moves 0.4 m a step. Three moves bring its front to 1.7,
// past the first two faces at 1.5 and 1.6, so one step has several contacts to report while the
// callbacks destroy objects at once. Each mine must still be reported once.
TEST_F(TriggerContact, CallbacksMayDestroyWhatTheyTouch) {
    for (int i = 0; i < 3; ++i) box("mine " + std::to_string(i), {0, 0, 2.0f + float(i) * 0.1f}, true);
    auto& rb = ball("ball", {0, 0, 0}, {0, 0, 20});
    probe(rb.gameObject()).reaction = [&](TriggerProbe& self, Collider& other) {
        self.scene().destroyNow(other.gameObject());
    };
    steps(10);
    EXPECT_EQ(journal.size(), 3u);
    EXPECT_FALSE(app.scene().find("mine 1"));
}

TEST_F(TriggerContact, FastArrowMeetsTheGround) {
    auto& ground = object("ground", {0, 0, 0});
    ground.transform().setLocalScale({50, 1, 50});
    ground.addComponent<PlaneCollider>();
    auto& arrow = object("arrow", {0, 5, 0});
    arrow.addComponent<BoxCollider>().size = {0.05f, 0.05f, 0.05f};
    arrow.getComponent<BoxCollider>()->isTrigger = true;
    // The arrow falls at least 0.8 m a step but is only 0.05 m thick. It goes from about 0.1 above
    // the ground to 0.7 below it in one step, so no step ends with it at the surface, and the
    // contact must be found all the same.
    arrow.addComponent<Rigidbody>().setVelocity({0, -40, 15});
    probe(arrow).reaction = [](TriggerProbe& self, Collider& other) {
        // Destroys the probe's own object from inside its callback; destroy() puts the removal off
        // to the end of the frame.
        if (other.gameObject().name() == "ground") self.scene().destroy(self.gameObject());
    };
    steps(20);
    EXPECT_EQ(journal, (std::vector<std::string>{"arrow<ground"}));
    EXPECT_FALSE(app.scene().find("arrow"));
}

TEST_F(TriggerContact, MeetsOnlyWhereEachMaskHasTheOthersGroup) {
    struct Case {
        int groupA, maskA, groupB, maskB;
        std::size_t expected;
    };
    // Both directions must agree. With groups 2 and 1 and masks -1 and 4, the first accepts the
    // second, but 4 & 2 is 0, so there is no contact. One common bit is enough: in the last case 4
    // & 4 and 2 & 6 are both nonzero.
    for (Case c : {Case{1, -1, 1, -1, 2}, Case{2, 1, 2, 1, 0}, Case{2, 1, 1, -1, 2}, Case{2, -1, 1, 4, 0},
                   Case{6, 4, 4, 2, 2}}) {
        App local;
        auto& a = local.scene().createObject("a");
        auto& ca = a.addComponent<SphereCollider>();
        ca.isTrigger = true;
        ca.collisionGroup = c.groupA;
        ca.collisionMask = c.maskA;
        a.addComponent<Rigidbody>().useGravity = false;
        auto& b = local.scene().createObject("b");
        b.transform().setPosition({0, 0.5f, 0});
        auto& cb = b.addComponent<BoxCollider>();
        cb.collisionGroup = c.groupB;
        cb.collisionMask = c.maskB;
        std::vector<std::string> seen;
        a.addComponent<TriggerProbe>().journal = &seen;
        b.addComponent<TriggerProbe>().journal = &seen;
        for (int i = 0; i < 5; ++i) local.tick(0.02);
        EXPECT_EQ(seen.size(), c.expected) << c.groupA << " " << c.maskA << " " << c.groupB << " " << c.maskB;
        // A ray sees every group.
        EXPECT_TRUE(local.physics().raycast({0, 5, 0}, Vector3::down()));
    }
}

TEST_F(TriggerContact, AChangedGroupTakesEffectAtTheNextStep) {
    auto& gate = box("gate", {0, 0, 0}, true);
    gate.collisionGroup = 2;
    gate.collisionMask = 1;
    probe(gate.gameObject());
    // The ball lies inside the gate from the start and nothing moves, so only the change of mask
    // can begin the contact. Mask 1 lacks the ball's group 2; mask 3 is 1 | 2 and has it.
    auto& rb = ball("ball", {0, 0, 0}, {0, 0, 0});
    rb.gameObject().getComponent<SphereCollider>()->collisionGroup = 2;
    steps(3);
    EXPECT_TRUE(journal.empty());
    gate.collisionMask = 3;
    steps(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"gate<ball"}));
}

// A slanting arrow's bounds cover much more than the arrow: it must meet a unit it grazes, and
// nothing for a unit it only passes close by.
TEST_F(TriggerContact, ASlantingArrowMeetsAUnitOnlyWhereItsShapeTouches) {
    struct Case {
        float aside;  // of the arrow's line from the unit's axis
        std::size_t entries;
    };
    // Contact needs the line within 0.5 + 0.05 = 0.55 of the axis, so 0.5 grazes and 1.0 misses.
    // Even at 1.5 the bounds overlap when the arrow is closest: the centres are 1.06 apart along x
    // and z, while the half extents add up to about 0.74 + 0.5 = 1.24.
    const Case cases[] = {{0.0f, 1}, {0.5f, 1}, {1.0f, 0}, {1.5f, 0}};
    for (const Case& c : cases) {
        journal.clear();
        auto& unit = object("unit", {0, 0, 0});
        unit.addComponent<CapsuleCollider>();  // radius 0.5
        GameObject& arrow = object("arrow", {0, 0, 0});
        arrow.transform().setRotation(Quaternion::euler(0, 45, 0));
        Vector3 along = arrow.transform().forward();
        // At right angles to the flight on the ground, and of length 1 because the arrow points
        // level, so aside is the true distance from the axis.
        Vector3 across{along.z, 0, -along.x};
        // Starts 3 m before the point closest to the unit, far enough that nothing touches at
        // first.
        arrow.transform().setPosition(across * c.aside - along * 3);
        auto& shaft = arrow.addComponent<BoxCollider>();
        shaft.size = {0.1f, 0.1f, 2};
        shaft.isTrigger = true;
        auto& rb = arrow.addComponent<Rigidbody>();
        rb.useGravity = false;
        rb.setVelocity(along * 10);
        probe(arrow);
        steps(40);  // 8 m on, past the unit
        EXPECT_EQ(journal.size(), c.entries) << "aside " << c.aside;
        // Removed at once, so the next case does not meet this one's unit or arrow.
        app.scene().destroyNow(unit);
        app.scene().destroyNow(arrow);
    }
}
