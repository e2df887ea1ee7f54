// Tests of the game scene's wiring: a new deal over a game in progress counts a loss.
#include "game/app/GameScene.h"

#include "game/deals/SolvableData.h"
#include "game/settings/GameSetting.h"
#include "game/stats/TotalStats.h"
#include "tests/game/TableFixture.h"

namespace game::test {
namespace {

class GameSceneTest : public TableTest {
  protected:
    GameSceneTest() : TableTest(false) {
        BuildScene();
        UISplashControl::remove_load_Complete();
    }
    void Deal() {
        ASSERT_TRUE(RunUntil([] { return !SolvableData::Instance()->roundList.empty(); }));
        gc->StartNewGame(false);
        ASSERT_TRUE(RunUntil([this] { return !gc->autoPlaying && !gc->IsDealing(); }));
    }
};

TEST_F(GameSceneTest, ANewDealOverAGameInProgressCountsALossInItsMode) {
    TotalStats& stats = *TotalStats::Instance();
    Deal(); // nothing was in progress before the first deal
    EXPECT_EQ(stats.GetDraw1Stats().gamePlayed, 0);

    Deal();
    EXPECT_EQ(stats.GetDraw1Stats(), (TotalStats::Stats{1, 0, 0, false, 0, 0, 0, 0}));
    EXPECT_EQ(store.GetString(TotalStats::DRAW1MODELSTATS, ""), WriteJsonRecord(stats.GetDraw1Stats()));

    GameSetting::Instance()->cardMode = 3;
    Deal();
    EXPECT_EQ(stats.GetDraw3Stats().gamePlayed, 1);
    EXPECT_EQ(stats.GetDraw1Stats().gamePlayed, 1);

    gc->isWin = true; // a won game was recorded by the game-won screen, not again here
    Deal();
    EXPECT_EQ(stats.GetDraw3Stats().gamePlayed, 1);
}

} // namespace
} // namespace game::test
