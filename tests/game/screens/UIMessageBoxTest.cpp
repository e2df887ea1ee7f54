// The boxes answer once per opening: a double tap runs the answer once, a box reopened while it
// closes stays open for the new question, and the invite prompt does the same.
#include "game/screens/UIMessageBox.h"

#include "game/screens/UIControl.h"
#include "game/screens/UITipInvite.h"
#include "game/settings/GameSetting.h"
#include "game/stats/UIGameWin.h"
#include "tests/game/TableFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace game::test {
namespace {

// Opens four kinds of yes/no box, taps them by calling their button handlers directly and counts
// the answers that come back. Kinds() puts the boxes behind one table of lambdas so that the first
// two tests run the same steps on each, and Record() supplies a callback that appends to answers.
// Frames() lets time pass between taps, and its count decides whether a tap meets a box that is
// still closing or one already gone. The remaining tests cover a question asked from inside an
// answer, plain notices and the invite after a win.
class UIMessageBoxTest : public TableTest {
  protected:
    std::vector<bool> answers;
    // The callback captures the fixture, so it must not run after the test ends. A second answer
    // makes answers longer, which is how the tests tell one answer from two.
    std::function<void(bool)> Record() {
        return [this](bool yes) { answers.push_back(yes); };
    }
    // Each kind behind one interface: open with a recording callback, tap yes, tap no.
    struct Kind {
        const char* name;
        std::function<UIBase*(GameControl&)> box;
        std::function<void(GameControl&, std::function<void(bool)>)> open;
        std::function<void(GameControl&)> yes, no;
    };
    // The lambdas take the GameControl at each call and hold no box themselves, so the table needs
    // no fixture and can be static. The same method opens boxNY and boxYN: its last argument picks
    // uiMessageBoxNY when true and uiMessageBoxYN when false.
    static std::vector<Kind> Kinds() {
        return {
            {"box", [](GameControl& gc) { return gc.uiMessageBox; },
             [](GameControl& gc, auto cb) { gc.uiMessageBox->Show(true, "?", cb); },
             [](GameControl& gc) { gc.uiMessageBox->OnConfirm(); },
             [](GameControl& gc) { gc.uiMessageBox->OnCancel(); }},
            {"boxNY", [](GameControl& gc) { return gc.uiMessageBoxNY; },
             [](GameControl& gc, auto cb) { gc.ShowNYMessageBox("?", cb, true); },
             [](GameControl& gc) { gc.uiMessageBoxNY->OnConfirm(); },
             [](GameControl& gc) { gc.uiMessageBoxNY->OnCancel(); }},
            {"boxYN", [](GameControl& gc) { return gc.uiMessageBoxYN; },
             [](GameControl& gc, auto cb) { gc.ShowNYMessageBox("?", cb, false); },
             [](GameControl& gc) { gc.uiMessageBoxYN->OnConfirm(); },
             [](GameControl& gc) { gc.uiMessageBoxYN->OnCancel(); }},
            {"tipInvite", [](GameControl& gc) { return gc.uiTipInvite; },
             [](GameControl& gc, auto cb) { gc.ShowInviteAdBox(cb); },
             [](GameControl& gc) { gc.uiTipInvite->OnConfirmBtn(); },
             [](GameControl& gc) { gc.uiTipInvite->OnLaterBtn(); }},
        };
    }
};

TEST_F(UIMessageBoxTest, ADoubleTapAnswersOnce) {
    for (const Kind& k : Kinds()) {
        SCOPED_TRACE(k.name);
        struct Taps {
            const char* name;
            bool second; // the second tap: yes again, or no
        } taps[] = {{"yes, yes", true}, {"yes, no", false}};
        for (const Taps& t : taps) {
            SCOPED_TRACE(t.name);
            answers.clear();
            k.open(*gc, Record());
            Frames(2);
            k.yes(*gc);
            Frames(2); // the box is still fading out
            ASSERT_TRUE(k.box(*gc)->IsShowing());
            // The first tap was yes in both cases, so {true} is expected even when this one is no:
            // a late no may neither add an answer nor replace the first.
            t.second ? k.yes(*gc) : k.no(*gc);
            Frames(60);
            EXPECT_EQ(answers, std::vector<bool>{true});
            EXPECT_FALSE(k.box(*gc)->IsShowing());
        }
    }
}

TEST_F(UIMessageBoxTest, ReopeningAClosingBoxKeepsItOpenForTheNewQuestionOnly) {
    for (const Kind& k : Kinds()) {
        SCOPED_TRACE(k.name);
        answers.clear();
        // This callback records false whatever the answer, because only the number of its calls is
        // checked.
        k.open(*gc, [this](bool) { answers.push_back(false); }); // the first question's answer
        Frames(2);
        k.no(*gc);
        Frames(3);
        std::vector<bool> second;
        // The callback holds a reference to a local of this pass, so the answer has to arrive
        // before the pass ends.
        k.open(*gc, [&second](bool yes) { second.push_back(yes); });
        Frames(60);
        ASSERT_TRUE(k.box(*gc)->IsShowing()) << "the close was stopped";
        k.yes(*gc);
        k.yes(*gc);
        Frames(60);
        EXPECT_EQ(second, std::vector<bool>{true});
        EXPECT_EQ(answers.size(), 1u) << "the first callback answered its own question only";
        EXPECT_FALSE(k.box(*gc)->IsShowing());
    }
}

TEST_F(UIMessageBoxTest, AnAnswerThatAsksAgainLeavesTheBoxOpen) {
    // The first callback reopens the box it was called from. The closing that belongs to OnConfirm
    // must not take the second question down with it, and the one recorded answer is the second
    // question's.
    gc->ShowNYMessageBox(
        "first", [this](bool) { gc->ShowNYMessageBox("second", Record(), true); }, true);
    gc->uiMessageBoxNY->OnConfirm();
    Frames(60);
    ASSERT_TRUE(gc->uiMessageBoxNY->IsShowing());
    EXPECT_EQ(gc->uiMessageBoxNY->uiText->Text(), "second");
    gc->uiMessageBoxNY->OnCancel();
    Frames(60);
    EXPECT_EQ(answers, std::vector<bool>{false});
}

TEST_F(UIMessageBoxTest, NoticesWithoutACallbackOrWithoutTextJustClose) {
    gc->ShowMessageBox("notice");
    Frames(2);
    gc->uiMessageBox->OnConfirm();
    Frames(60);
    EXPECT_FALSE(gc->uiMessageBox->IsShowing());
    gc->ShowMsgBox("");
    Frames(60);
    EXPECT_FALSE(gc->uiMessageBox->IsShowing()) << "an empty notice opens nothing";
    gc->ShowMsgBox("later");
    // The two waits stand on either side of the delay: nothing shows after 12 frames, and the box
    // is up by frame 24.
    Frames(12);
    EXPECT_FALSE(gc->uiMessageBox->IsShowing()) << "not before 0.3 s";
    Frames(12);
    EXPECT_TRUE(gc->uiMessageBox->IsShowing());
}

TEST_F(UIMessageBoxTest, TheGameWonInviteAsksOnlyWhileTheLockIsOn) {
    UIGameWin* win = UIControl::uiControl->uiGameWin;
    // With 0 the button invites without asking; with 1 the same button opens the box first.
    GameSetting::Instance()->inviteNotice = 0;
    win->OnInviteBtn();
    Frames(2);
    EXPECT_FALSE(gc->uiTipInvite->IsShowing()) << "invited at once";
    GameSetting::Instance()->inviteNotice = 1;
    win->OnInviteBtn();
    Frames(2);
    ASSERT_TRUE(gc->uiTipInvite->IsShowing());
    gc->uiTipInvite->OnConfirmBtn();
    Frames(60);
    EXPECT_TRUE(win->uiTipInviteGo->ActiveSelf()) << "the mark shows while the lock is on";
}

} // namespace
} // namespace game::test
