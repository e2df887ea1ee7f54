// Tests of the component singleton's edge cases: an instance already in the scene, and quitting.
#include "game/util/Singleton.h"

#include "tests/game/GameTestFixture.h"

namespace game::test {
namespace {

// Each test calls Probe::Instance() on a scene it has prepared and compares the answer, the log
// and, where creation matters, the number of root objects with what was there before. The log
// capture starts only after the scene is prepared, so the lines matched come from the calls under
// test.
class Probe : public Singleton<Probe> {};

class SingletonTest : public GameTest {
  protected:
    // Both root lists are summed, so a new root object shows whichever list it lands in.
    std::size_t ObjectCount() const { return engine->SceneRoots().size() + engine->PersistentRoots().size(); }
};

TEST_F(SingletonTest, AnObjectAlreadyInTheSceneIsReturnedAndNothingIsCreated) {
    eng::GameObject* existing = engine->CreateObject("Existing");
    Probe* placed = existing->AddComponent<Probe>();
    const std::size_t before = ObjectCount();
    LogCapture log;

    EXPECT_EQ(Probe::Instance(), placed);
    EXPECT_EQ(Probe::Instance(), placed);
    EXPECT_EQ(ObjectCount(), before);
    EXPECT_TRUE(log.Contains("[Singleton] Using instance already created: Existing"));
}

TEST_F(SingletonTest, TwoObjectsInTheSceneAreReportedAndTheFirstIsUsed) {
    Probe* first = engine->CreateObject("A")->AddComponent<Probe>();
    engine->CreateObject("B")->AddComponent<Probe>();
    LogCapture log;

    EXPECT_EQ(Probe::Instance(), first);
    EXPECT_TRUE(log.Contains("there should never be more than 1 singleton"));
}

TEST_F(SingletonTest, AfterAnInstanceIsDestroyedAtQuitInstanceAnswersNullWithAWarning) {
    // No Probe exists yet, so this call creates the object, as its name confirms. Destroying that
    // instance is what makes the later call answer null.
    Probe* made = Probe::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject->name, "(singleton) game::test::(anonymous namespace)::Probe");
    engine->DestroyAllObjects();
    const std::size_t before = ObjectCount();
    LogCapture log;

    EXPECT_EQ(Probe::Instance(), nullptr);
    EXPECT_EQ(ObjectCount(), before);
    EXPECT_TRUE(
        log.Contains("[Singleton] Instance 'game::test::(anonymous namespace)::Probe' already destroyed on "
                     "application quit. Won't create again - returning null."));
}

} // namespace
} // namespace game::test
