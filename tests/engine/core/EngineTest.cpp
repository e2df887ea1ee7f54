// Tests of the frame loop: callback order, components added mid-frame, deferred destruction, scenes.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/engine/core/Probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace eng {
namespace {
using test::Probe;
using test::Trace;

// Each test gets its own engine on a manual clock and moves it on by calling Frame with a chosen
// dt. The probes write their callbacks to log, and Take() empties it, so an expectation covers
// only what happened since the previous Take().
class EngineTest : public ::testing::Test {
  protected:
    Trace log; // declared first: the engine's teardown still writes to it
    Engine engine{std::make_unique<ManualClock>(LocalDateTime{})};

    Probe* AddProbe(GameObject* g, std::string tag) { return g->AddComponent<Probe>(log, std::move(tag)); }
    // The default frame of 1/60 s is shorter than a fixed step of 0.02 s, so some frames run no
    // FixedUpdate. Tests that compare fixed steps must add up the time passed.
    void Frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) {
            engine.Frame(dt);
        }
    }
    // The trace since the last call; fixed steps only when asked, as their count depends on dt.
    Trace Take(bool withFixed = false) {
        Trace out;
        for (auto& line : log) {
            if (withFixed || !line.ends_with(":FixedUpdate")) {
                out.push_back(std::move(line));
            }
        }
        // This drops the moved-from strings and also the FixedUpdate lines that were skipped, so a
        // later Take(true) cannot return steps from an earlier stretch.
        log.clear();
        return out;
    }
};

TEST_F(EngineTest, CallbacksFollowTheFrameOrderFromAwakeToOnDestroy) {
    GameObject* obj = engine.CreateObject("A");
    Probe* p = AddProbe(obj, "A");
    EXPECT_EQ(Take(), (Trace{"A:Awake", "A:OnEnable"}));

    Frames(1); // 1/60 s: no fixed step is due yet
    EXPECT_EQ(Take(true), (Trace{"A:Start", "A:Update", "A:LateUpdate"}));
    // Now 2/60 = 0.033 s have passed, which makes one step of 0.02 s due.
    Frames(1);
    EXPECT_EQ(Take(true), (Trace{"A:FixedUpdate", "A:Update", "A:LateUpdate"}));

    // The third frame reaches 0.05 s, so a second fixed step comes first. Destroying the object in
    // its own Update costs it the LateUpdate of that frame, and the teardown follows at the end of
    // the same frame.
    p->onUpdate = [this](Probe& self) { engine.Destroy(self.gameObject); };
    Frames(1);
    EXPECT_EQ(Take(true), (Trace{"A:FixedUpdate", "A:Update", "A:OnDisable", "A:OnDestroy"}));
    EXPECT_TRUE(engine.SceneRoots().empty());
    // Further frames must stay silent: nothing may call the destroyed component again or repeat
    // its OnDestroy.
    Frames(3);
    EXPECT_TRUE(Take(true).empty());
}

TEST_F(EngineTest, StartRunsBeforeTheFirstFixedUpdate) {
    AddProbe(engine.CreateObject("A"), "A");
    Take();
    Frames(1, 0.05); // two fixed steps in the first frame
    EXPECT_EQ(Take(true), (Trace{"A:Start", "A:FixedUpdate", "A:FixedUpdate", "A:Update", "A:LateUpdate"}));
}

TEST_F(EngineTest, ComponentsAddedDuringUpdateStartNextFrame) {
    GameObject* a = engine.CreateObject("A");
    Probe* p = AddProbe(a, "A");
    Frames(1);
    Take();
    // B joins an object that is already being updated, and C sits on a new one. Both get Awake and
    // OnEnable at once, inside A's Update, but no Update or LateUpdate in this frame.
    p->onUpdate = [this](Probe& self) {
        AddProbe(self.gameObject, "B");
        AddProbe(engine.CreateObject("C"), "C");
        self.onUpdate = nullptr;
    };
    Frames(1, 0.01);
    EXPECT_EQ(Take(), (Trace{"A:Update", "B:Awake", "B:OnEnable", "C:Awake", "C:OnEnable", "A:LateUpdate"}));
    // The newcomers' Start calls both come before A's Update, so every Start is done before any
    // Update of the frame.
    Frames(1, 0.01);
    EXPECT_EQ(Take(), (Trace{"B:Start", "C:Start", "A:Update", "B:Update", "C:Update", "A:LateUpdate",
                             "B:LateUpdate", "C:LateUpdate"}));
}

TEST_F(EngineTest, DestructionIsDeferredToTheEndOfTheFrameAndHappensOnce) {
    GameObject* a = engine.CreateObject("A");
    GameObject* b = engine.CreateObject("B");
    Probe* pa = AddProbe(a, "A");
    AddProbe(b, "B");
    Frames(1);
    Take();
    bool seenDuringFrame = false;
    pa->onUpdate = [&](Probe& self) {
        // The second call for the same object must have no effect: the trace below holds a single
        // OnDisable and OnDestroy for A.
        engine.Destroy(self.gameObject);
        engine.Destroy(self.gameObject);
        engine.Destroy(b);
        // Still there until the frame ends, but no longer found.
        seenDuringFrame = self.gameObject->IsDestroyed() && b->IsDestroyed() &&
                          engine.FindObject("B") == nullptr && b->name == "B";
    };
    Frames(1, 0.01);
    EXPECT_TRUE(seenDuringFrame);
    // B has no Update line because A, which is updated first, doomed it before its turn. A has no
    // LateUpdate for the same reason.
    EXPECT_EQ(Take(), (Trace{"A:Update", "A:OnDisable", "A:OnDestroy", "B:OnDisable", "B:OnDestroy"}));
    EXPECT_TRUE(engine.SceneRoots().empty());
}

TEST_F(EngineTest, TheChildrenOfAnObjectDestroyedInUpdateAreNotUpdatedAnyMore) {
    GameObject* parent = engine.CreateObject("P");
    GameObject* child = parent->CreateChild("C");
    Probe* pp = AddProbe(parent, "P");
    AddProbe(child, "C");
    Frames(1);
    Take();
    // Only the parent is passed to Destroy. The child is doomed through the hierarchy, before its
    // own Update in this frame comes up.
    pp->onUpdate = [&](Probe& self) { engine.Destroy(self.gameObject); };
    Frames(1, 0.01);
    EXPECT_EQ(Take(), (Trace{"P:Update", "C:OnDisable", "C:OnDestroy", "P:OnDisable", "P:OnDestroy"}))
        << "the child neither updates nor late-updates once its parent is doomed";
    EXPECT_EQ(engine.FindObject("C"), nullptr);
}

TEST_F(EngineTest, DestroyingTheParentFromAChildTakesTheSubtreeChildrenFirst) {
    GameObject* parent = engine.CreateObject("P");
    GameObject* child = parent->CreateChild("C");
    GameObject* grandchild = child->CreateChild("G");
    // The probes are added in the order P, G, C, which differs from the expected teardown order G,
    // C, P. The result therefore has to come from the tree and not from the order of adding.
    AddProbe(parent, "P");
    AddProbe(grandchild, "G");
    Probe* pc = AddProbe(child, "C");
    Frames(1);
    Take();
    pc->onUpdate = [this](Probe& self) {
        engine.Destroy(self.gameObject->Parent());
        // The child is already doomed as part of its parent's subtree, so this call must not lead
        // to a second teardown.
        engine.Destroy(self.gameObject);
    };
    Frames(1, 0.01);
    Trace ends;
    for (const auto& line : Take()) {
        // The suffix matches Update, LateUpdate and FixedUpdate alike, which leaves only the
        // callbacks of the teardown to compare.
        if (!line.ends_with("Update")) {
            ends.push_back(line);
        }
    }
    EXPECT_EQ(ends, (Trace{"G:OnDisable", "G:OnDestroy", "C:OnDisable", "C:OnDestroy", "P:OnDisable",
                           "P:OnDestroy"}));
    EXPECT_TRUE(engine.SceneRoots().empty());
}

// OnDestroy handlers that destroy objects the engine is already taking down must not leave stale
// entries behind (this crashed, or read freed memory under the sanitizers, on the next frame).
TEST_F(EngineTest, OnDestroyMayDestroyObjectsThatAreGoingAnyway) {
    GameObject* root = engine.CreateObject("R");
    GameObject* mid = root->CreateChild("M");
    GameObject* leaf = mid->CreateChild("L");
    AddProbe(root, "R");
    AddProbe(mid, "M");
    // Children go first, so L's OnDestroy runs while M is still waiting for its turn in the same
    // teardown. The request for M must not queue it again.
    AddProbe(leaf, "L")->onDestroy = [this, mid](Probe&) { engine.Destroy(mid); };

    GameObject* other = engine.CreateObject("O");
    AddProbe(other, "O");
    // The same situation during a scene change: the expected trace has Last going before O, so O
    // is still alive when this handler asks for its destruction.
    AddProbe(engine.CreateObject("Last"), "Last")->onDestroy = [this, other](Probe&) {
        engine.Destroy(other);
    };
    // The new scene creates nothing, so the list of roots must be empty at the end.
    engine.RegisterScene(1, "Next", [](Engine&) {});

    Frames(1);
    engine.Destroy(root);
    Frames(1, 0.01);
    engine.LoadScene(1);
    Frames(1, 0.01);
    // These frames give an entry left over from the teardown a chance to be used.
    Frames(2);

    Trace destroyed;
    for (const auto& line : Take()) {
        if (line.ends_with(":OnDestroy")) {
            destroyed.push_back(line);
        }
    }
    // Each object appears once, although M and O were each asked for a second time while going
    // down.
    EXPECT_EQ(destroyed,
              (Trace{"L:OnDestroy", "M:OnDestroy", "R:OnDestroy", "Last:OnDestroy", "O:OnDestroy"}));
    EXPECT_TRUE(engine.SceneRoots().empty());
}

TEST_F(EngineTest, LoadingASceneReplacesItsRootsAndKeepsSurvivors) {
    engine.RegisterScene(0, "Boot", [this](Engine& e) { AddProbe(e.CreateObject("BootRoot"), "Boot"); });
    engine.RegisterScene(1, "Game", [this](Engine& e) { AddProbe(e.CreateObject("GameRoot"), "Game"); });
    engine.LoadScene(0);
    Frames(1);
    ASSERT_EQ(engine.ActiveScene(), 0);
    // BootRoot is not marked to survive, so the Keeper child created under it must disappear
    // together with it.
    GameObject* bootRoot = engine.FindObject("BootRoot");
    ASSERT_NE(bootRoot, nullptr);
    // Marking a child keeps its whole root object.
    bootRoot->CreateChild("Keeper");
    GameObject* music = engine.CreateObject("Music");
    AddProbe(music, "Music");
    engine.DontDestroyOnLoad(music);
    GameObject* holder = engine.CreateObject("Holder");
    GameObject* held = holder->CreateChild("Held");
    // Held is not a root, so marking it moves Holder, the root above it, to the persistent roots.
    // Held stays its child.
    engine.DontDestroyOnLoad(held);
    Frames(1);
    Take();

    engine.LoadScene(1);
    EXPECT_EQ(engine.ActiveScene(), 0); // loading waits for the end of the frame
    Frames(1, 0.01);
    Trace changes;
    for (const auto& line : Take()) {
        if (!line.ends_with("Update")) {
            changes.push_back(line);
        }
    }
    // The old scene is torn down completely before the new one is built, both at the end of the
    // same frame. Game has no Start line yet, as that waits for the next frame.
    EXPECT_EQ(changes, (Trace{"Boot:OnDisable", "Boot:OnDestroy", "Game:Awake", "Game:OnEnable"}));
    EXPECT_EQ(engine.ActiveScene(), 1);
    EXPECT_EQ(engine.ActiveSceneName(), "Game");
    ASSERT_EQ(engine.SceneRoots().size(), 1u);
    EXPECT_EQ(engine.SceneRoots()[0]->name, "GameRoot");
    std::vector<std::string> persistent;
    for (const auto& r : engine.PersistentRoots()) {
        persistent.push_back(r->name);
    }
    EXPECT_EQ(persistent, (std::vector<std::string>{"Music", "Holder"}));
    // Comparing the pointer shows that the same object survived, not a new one with the same name.
    EXPECT_EQ(engine.FindObject("Held"), held);
    EXPECT_EQ(engine.FindObject("Keeper"), nullptr);

    Frames(1);
    // A persistent object must still be updated after the scene change, not merely be kept in
    // memory.
    EXPECT_NE(std::find(log.begin(), log.end(), "Music:Update"), log.end());
}

TEST_F(EngineTest, LoadingAnUnknownSceneChangesNothing) {
    engine.RegisterScene(0, "Boot", [](Engine& e) { e.CreateObject("BootRoot"); });
    engine.LoadScene(0);
    Frames(1);
    SetLogQuiet(true);
    engine.LoadScene(7);
    Frames(1);
    // The quiet setting does not belong to the fixture, so it would carry over into later tests if
    // it were left on.
    SetLogQuiet(false);
    EXPECT_EQ(engine.ActiveScene(), 0);
    // The running scene must not be taken down before the index is known to be registered.
    EXPECT_NE(engine.FindObject("BootRoot"), nullptr);
}

} // namespace
} // namespace eng
