// Tests of activation: Awake on first activation, OnEnable/OnDisable down the tree, reparenting.
#include "engine/core/GameObject.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/engine/core/Probe.h"

#include <gtest/gtest.h>

namespace eng {
namespace {
using test::Probe;
using test::Trace;

// The tests switch objects on and off or move them in the tree, and read the resulting callbacks
// from log. SetActive and SetParent call back at once, so many checks need no frame in between.
class GameObjectTest : public ::testing::Test {
  protected:
    Trace log; // declared first: the engine's teardown still writes to it
    Engine engine{std::make_unique<ManualClock>(LocalDateTime{})};

    Probe* AddProbe(GameObject* g, std::string tag) { return g->AddComponent<Probe>(log, std::move(tag)); }
    // The trace since the last call, without fixed steps (their count depends on the frame times).
    Trace Take() {
        Trace out;
        for (auto& line : log) {
            if (!line.ends_with(":FixedUpdate")) {
                out.push_back(std::move(line));
            }
        }
        log.clear();
        return out;
    }
};

TEST_F(GameObjectTest, InactiveObjectsAwakeOnlyOnFirstActivation) {
    GameObject* obj = engine.CreateObject("A", nullptr, false);
    AddProbe(obj, "A");
    engine.Frame(0.05);
    EXPECT_TRUE(Take().empty());

    obj->SetActive(true);
    EXPECT_EQ(Take(), (Trace{"A:Awake", "A:OnEnable"}));
    // Activation itself brings only Awake and OnEnable. Start waits for the next frame and comes
    // just before the first Update.
    engine.Frame(0.01);
    EXPECT_EQ(Take(), (Trace{"A:Start", "A:Update", "A:LateUpdate"}));

    // Switching off and on between two frames still reports both changes, but Awake and Start are
    // not repeated.
    obj->SetActive(false);
    obj->SetActive(true);
    engine.Frame(0.01);
    EXPECT_EQ(Take(), (Trace{"A:OnDisable", "A:OnEnable", "A:Update", "A:LateUpdate"}));
}

TEST_F(GameObjectTest, AnObjectNeverActivatedIsDestroyedWithoutCallbacks) {
    GameObject* parent = engine.CreateObject("P", nullptr, false);
    // The child is active itself, yet its parent is not, so it never gets Awake. A component
    // without Awake gets no OnDestroy either.
    AddProbe(parent->CreateChild("C"), "C");
    engine.Destroy(parent);
    engine.Frame(0.01);
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(engine.SceneRoots().empty());
}

TEST_F(GameObjectTest, SetActivePropagatesToChildrenThatAreActiveThemselves) {
    GameObject* p = engine.CreateObject("P");
    GameObject* c = p->CreateChild("C");
    GameObject* g = c->CreateChild("G");
    GameObject* off = p->CreateChild("Off", false);
    for (auto [obj, tag] : {std::pair{p, "P"}, {c, "C"}, {g, "G"}, {off, "Off"}}) {
        AddProbe(obj, tag);
    }
    Take();

    p->SetActive(false);
    // Disabling goes from the parent down, while destruction takes the children first. Off was
    // never enabled, so it has nothing to report.
    EXPECT_EQ(Take(), (Trace{"P:OnDisable", "C:OnDisable", "G:OnDisable"}));
    EXPECT_FALSE(g->ActiveInHierarchy());
    // The object's own flag is kept apart from the state of its ancestors, which is how G can come
    // back later without being switched on itself.
    EXPECT_TRUE(g->ActiveSelf());

    c->SetActive(false); // under an inactive parent: nothing changes for its components yet
    EXPECT_TRUE(Take().empty());
    // C was switched off in the meantime, so it stays off and also holds back G below it.
    p->SetActive(true);
    EXPECT_EQ(Take(), (Trace{"P:OnEnable"}));
    // With P active again, this reaches G too, whose own flag was never cleared.
    c->SetActive(true);
    EXPECT_EQ(Take(), (Trace{"C:OnEnable", "G:OnEnable"}));

    off->SetActive(true);
    EXPECT_EQ(Take(), (Trace{"Off:Awake", "Off:OnEnable"}));
}

TEST_F(GameObjectTest, ReparentingUnderAnInactiveObjectDisables) {
    GameObject* shelf = engine.CreateObject("Shelf", nullptr, false);
    GameObject* item = engine.CreateObject("Item");
    AddProbe(item, "Item");
    Take();
    item->SetParent(shelf);
    EXPECT_EQ(Take(), (Trace{"Item:OnDisable"}));
    // A null parent makes the object a scene root again, placed at the end of the list.
    item->SetParent(nullptr);
    EXPECT_EQ(Take(), (Trace{"Item:OnEnable"}));
    EXPECT_EQ(engine.SceneRoots().back().get(), item);
}

TEST_F(GameObjectTest, SetParentKeepsTheWorldPositionWhenAsked) {
    GameObject* a = engine.CreateObject("A");
    a->localPosition = {100, 50, 0};
    a->localScale = {2, 2, 1};
    GameObject* b = engine.CreateObject("B");
    b->localPosition = {40, 10, 0};
    // To stay at (40, 10) under a parent at (100, 50) with scale 2, the local position becomes
    // (-30, -20) and the local scale 0.5, which gives the world scale of 1 checked below.
    b->SetParent(a, true);
    EXPECT_FLOAT_EQ(b->WorldPosition().x, 40);
    EXPECT_FLOAT_EQ(b->WorldPosition().y, 10);
    EXPECT_FLOAT_EQ(b->LossyScale().x, 1);
    // With false the local values stay and the world position changes, so x is now -30 in the
    // world as well.
    b->SetParent(nullptr, false);
    EXPECT_FLOAT_EQ(b->localPosition.x, -30); // (40 - 100) / 2, kept as local
    SetLogQuiet(true);
    b->SetParent(b->CreateChild("Inner")); // its own descendant: refused
    SetLogQuiet(false);
    // The refused call leaves the parent as it was, which is null since the previous SetParent.
    EXPECT_EQ(b->Parent(), nullptr);
}

} // namespace
} // namespace eng
