// Each component, the scene's name and tag indexes, its list of behaviours and the lists of each
// component class keep their own copy of whether an object is active in the hierarchy (and a
// component its object's transform); every way the hierarchy's activity changes must reach the
// copies of the whole subtree.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/app/app.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"

using namespace platform;

namespace {

struct Plain : Behaviour {
    int updates = 0;
    void update() override { ++updates; }
};

// A final class: its components are walked through its own kind alone.
struct Sealed final : Component {};

struct Tree {
    GameObject* parent;
    GameObject* child;
    GameObject* grandchild;
    GameObject* other;
};

void expectCopiesAgree(const GameObject& go) {
    for (const auto& c : go.components()) {
        EXPECT_EQ(&c->transform(), &go.transform()) << go.name();
        if (auto* b = dynamic_cast<const Behaviour*>(c.get()))
            EXPECT_EQ(b->isActiveAndEnabled(), go.activeInHierarchy()) << go.name();
    }
}

TEST(ComponentActiveCopy, FollowsEveryChangeOfTheHierarchy) {
    App app;
    Scene& scene = app.scene();
    Tree t{&scene.createObject("parent"), nullptr, nullptr, &scene.createObject("other")};
    t.child = &scene.createObject("child", &t.parent->transform());
    t.grandchild = &scene.createObject("grandchild", &t.child->transform());
    for (GameObject* go : {t.parent, t.child, t.grandchild, t.other}) {
        go->addComponent<Plain>();
        go->addComponent<Sealed>();
        go->setTag("Unit");
    }

    auto check = [&](const char* step, std::initializer_list<bool> active) {
        SCOPED_TRACE(step);
        auto expected = active.begin();
        std::vector<GameObject*> tagged;
        for (GameObject* go : {t.parent, t.child, t.grandchild, t.other}) {
            EXPECT_EQ(go->activeInHierarchy(), *expected++) << go->name();
            expectCopiesAgree(*go);
            EXPECT_EQ(scene.find(go->name()).get(), go->activeInHierarchy() ? go : nullptr) << go->name();
        }
        for (GameObject* go : {t.parent, t.other, t.child, t.grandchild})  // creation order
            if (go->activeInHierarchy() && go->tag() == "Unit") tagged.push_back(go);
        std::vector<GameObject*> found;
        for (const auto& r : scene.findAllWithTag("Unit")) found.push_back(r.get());
        EXPECT_EQ(found, tagged);
        std::vector<const Transform*> placed, taggedPlaces;
        scene.forEachPlacedWithTag("Unit", [&](const Transform& at) {
            placed.push_back(&at);
            return true;
        });
        for (GameObject* go : tagged) taggedPlaces.push_back(&go->transform());
        EXPECT_EQ(placed, taggedPlaces);
        EXPECT_EQ(scene.countWithTag("Unit"), tagged.size());
        // The walks of a type find the components of active objects, in creation order.
        std::vector<Plain*> plains;
        std::vector<Sealed*> sealed;
        for (GameObject* go : {t.parent, t.child, t.grandchild, t.other})
            if (go->activeInHierarchy()) {
                for (Plain* p : go->getComponents<Plain>()) plains.push_back(p);
                for (Sealed* p : go->getComponents<Sealed>()) sealed.push_back(p);
            }
        auto bySerial = [](const Component* a, const Component* b) { return a->serial() < b->serial(); };
        std::sort(plains.begin(), plains.end(), bySerial);
        std::sort(sealed.begin(), sealed.end(), bySerial);
        EXPECT_EQ(scene.findObjectsOfType<Plain>(), plains);
        EXPECT_EQ(scene.findObjectOfType<Plain>(), plains.empty() ? nullptr : plains.front());
        EXPECT_EQ(scene.findObjectsOfType<Sealed>(), sealed);
        // A frame updates the behaviours of the active objects, and only those.
        std::vector<std::pair<Plain*, int>> before;
        for (GameObject* go : {t.parent, t.child, t.grandchild, t.other})
            for (Plain* p : go->getComponents<Plain>()) before.emplace_back(p, p->updates);
        app.tick(1.0 / 60);
        for (auto [p, updates] : before)
            EXPECT_EQ(p->updates - updates, p->gameObject().activeInHierarchy() ? 1 : 0)
                << p->gameObject().name();
    };
    check("created", {true, true, true, true});
    t.parent->setActive(false);
    check("parent off", {false, false, false, true});
    t.child->addComponent<Plain>();  // added while inactive
    check("added while off", {false, false, false, true});
    t.child->transform().setParent(&t.other->transform());
    check("moved under an active object", {false, true, true, true});
    t.other->setActive(false);
    t.child->transform().setParent(&t.parent->transform(), false);
    check("moved between inactive objects", {false, false, false, false});
    t.parent->setActive(true);
    check("parent on", {true, true, true, false});
    t.grandchild->transform().setParent(nullptr);
    t.child->setActive(false);
    check("grandchild a root", {true, false, true, false});
    t.child->setTag("Other");  // retagged and renamed while inactive
    t.child->setName("renamed child");
    t.child->setTag("Unit");
    t.child->setActive(true);
    check("retagged, renamed and on", {true, true, true, false});
    // Components gone leave holes in their kinds' lists, closed up at the end of a frame once they
    // are half the list.
    t.other->setActive(true);
    for (GameObject* go : {t.parent, t.grandchild, t.other}) {
        scene.destroy(*go->getComponent<Plain>());
        scene.destroy(*go->getComponent<Sealed>());
    }
    app.tick(1.0 / 60);
    check("components gone", {true, true, true, true});
    t.child->setActive(false);
    check("child off after the lists closed up", {true, false, true, true});
    t.child->setActive(true);
    check("child on again", {true, true, true, true});
}

}  // namespace
