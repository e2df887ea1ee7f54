// Tests of the boot scene: the lifetime statistics are ready before anything else is made.
#include "game/app/LoginScene.h"

#include "game/deals/SolvableData.h"
#include "game/stats/TotalStats.h"
#include "tests/game/GameTestFixture.h"

namespace game::test {
namespace {

using LoginSceneTest = GameTest;

TEST_F(LoginSceneTest, TheLifetimeStatisticsComeFirst) {
    LogCapture log;
    engine->RegisterScene(0, "LoginScene", LoginScene::Build);
    engine->LoadScene(0);
    engine->Frame(0);
    engine->Frame(1.0 / 60);
    EXPECT_TRUE(TotalStats::Exists());
    EXPECT_FALSE(SolvableData::Exists());
    EXPECT_TRUE(store.HasKey(TotalStats::DRAW1MODELSTATS));
    EXPECT_TRUE(store.HasKey(TotalStats::DRAW3MODELSTATS));
}

} // namespace
} // namespace game::test
