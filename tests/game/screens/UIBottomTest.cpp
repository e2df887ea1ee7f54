// The bottom bar's refusals: every button under every screen flag and during the automatic play.
#include "game/screens/UIBottom.h"

#include "engine/ui/Controls.h"
#include "game/control/UIHint.h"
#include "game/screens/UIControl.h"
#include "game/screens/UIGameTipBox.h"
#include "game/settings/GameSetting.h"
#include "tests/game/TableFixture.h"

namespace game::test {
namespace {

// Presses each button under each screen flag and during the automatic play, and compares whether
// the press had an effect with a table of refusals; a second test mirrors the bar for left-handed
// play. Each of the 42 combinations lays out cards, sets at most one flag, clicks, and reads an
// effect that belongs to that button. All of them share one game, so everything a combination
// changes is put back before the next.
constexpr int H = CardBase::Hearts, S = CardBase::Spades;

class UIBottomTest : public TableTest {
  protected:
    UIControl& Screens() { return *UIControl::uiControl; }
    UIBottom& Bar() { return *Screens().bottom(); }
};

TEST_F(UIBottomTest, EachButtonIsRefusedExactlyWhileTheScreensOfItsRowAreOpen) {
    enum Button { OPTION, THEME, GAME, HINT, UNDO, STATS, COUNT };
    const char* names[] = {"options", "theme", "game", "hint", "undo", "statistics"};
    struct Case {
        const char* flag;
        // A pointer to the flag's member, which lets one loop set and clear any of them; null
        // means that no flag is set.
        bool GameControl::*field;
        bool refused[COUNT]; // options, theme, game, hint, undo, statistics
    } cases[] = {
        {"nothing open", nullptr, {false, false, false, false, false, false}},
        {"isSettingUI", &GameControl::isSettingUI, {false, true, true, true, true, true}},
        {"isThemeUI", &GameControl::isThemeUI, {true, false, true, true, true, true}},
        {"isDailUI", &GameControl::isDailUI, {true, true, true, true, true, true}},
        {"isStatisticsUI", &GameControl::isStatisticsUI, {true, true, true, true, true, false}},
        {"isGameEndUI", &GameControl::isGameEndUI, {true, true, true, true, true, true}},
        // The automatic play stops the game button, and every screen the bar would open.
        {"autoPlaying", &GameControl::autoPlaying, {true, true, true, false, true, true}},
    };
    for (const Case& c : cases) {
        for (int b = 0; b < COUNT; ++b) {
            SCOPED_TRACE(std::string(c.flag) + ", " + names[b]);
            // A move to take back and a card a hint can point at.
            Put(7, {{S, 13, true}});
            Put(8, {{H, 1, true}});
            // Plays the ace, and the frames let the move finish, so the count taken below already
            // includes the move that undo takes back.
            Card(H, 1)->OnClick();
            Frames(30);
            Put(10, {{H, 2, true}}); // a hint: onto the ace
            int movesBefore = MoveHistory::Instance()->Count();
            if (c.field) {
                // Set only after the cards are ready, so the flag cannot interfere with the ace's
                // move.
                gc->*c.field = true;
            }
            UIBottom& bar = Bar();
            bool effect = false;
            switch (b) {
            case OPTION:
                bar.OnOptionClick();
                effect = bar.uiOption->IsShowing();
                break;
            case THEME:
                bar.OnThemeClick();
                effect = bar.uiTheme->IsShowing();
                break;
            case GAME:
                bar.OnGameClick();
                // The game button counts as working only if its box shows and the game is paused
                // as well.
                effect = bar.uiGameTipBox->IsShowing() && gc->isPause;
                break;
            case HINT:
                // Drops hints left from before, so cards found in duplicateCards come from this
                // click.
                gc->ClearHintCtrl();
                bar.OnHintClick();
                effect = !gc->duplicateCards.empty();
                break;
            case UNDO:
                bar.OnUndoClick();
                effect = MoveHistory::Instance()->Count() < movesBefore;
                break;
            case STATS:
                // Statistics are opened from the tip box, so its handler is called directly
                // without opening the box first.
                bar.uiGameTipBox->OnStatsBtn();
                effect = bar.uiStatistics->IsShowing();
                break;
            }
            // Checks both directions: a button that refuses without reason fails here just like
            // one that works when it should not.
            EXPECT_EQ(effect, !c.refused[b]);
            // Back to a quiet table for the next case.
            if (c.field) {
                gc->*c.field = false;
            }
            for (UIDialog* d : {bar.uiOption, bar.uiTheme, bar.uiStatistics}) {
                // Hides through the base's Show rather than a regular close, and the flags the
                // dialogs may have set are reset by hand below.
                d->UIBase::Show(false);
            }
            bar.uiGameTipBox->UIBase::Show(false);
            gc->isPause = gc->isSettingUI = gc->isThemeUI = gc->isStatisticsUI = false;
            gc->ClearHintCtrl();
            // The history goes together with the piles, so no recorded move refers to cards that
            // have left the table.
            MoveHistory::Instance()->Clear();
            for (int p = 0; p < MoveRule::PILE_COUNT; ++p) {
                Pile(p)->Clear();
            }
        }
    }
}

TEST_F(UIBottomTest, LeftHandedPlayMirrorsTheButtonsAndBack) {
    UIBottom& bar = Bar();
    eng::Vec3 optionRight = bar.uiOptionBtn->gameObject->localPosition;
    GameSetting::Instance()->leftHanded = 1;
    Screens().ChangeHandedLayout();
    EXPECT_FLOAT_EQ(bar.uiOptionBtn->gameObject->localPosition.x, bar.rightContainer[0].x);
    // Mirroring negates x, so the left-handed place is the right-handed one on the other side of
    // the centre.
    EXPECT_FLOAT_EQ(bar.uiOptionBtn->gameObject->localPosition.x, -optionRight.x);
    GameSetting::Instance()->leftHanded = 0;
    Screens().ChangeHandedLayout();
    // Compares the whole position, so a second switch that does not exactly undo the first is
    // noticed.
    EXPECT_TRUE(bar.uiOptionBtn->gameObject->localPosition == optionRight);
}

} // namespace
} // namespace game::test
