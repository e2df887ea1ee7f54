// Tests of the hint search, the hint frame and its animation, the idle hint, and the sounds of play.
#include "game/control/GameControl.h"

#include "engine/core/Audio.h"
#include "game/control/UIHint.h"
#include "game/deals/Utils.h"
#include "game/settings/GameSetting.h"
#include "game/stats/Stats.h"
#include "game/table/HintMoveCtrl.h"
#include "tests/game/TableFixture.h"

#include "engine/ui/Sprite.h"

namespace game::test {
namespace {

// Builds small tables with Put, asks for a hint or plays a card, and checks what the hint search
// in gc chose and how it is shown. A requested move gets a frame at its cards and copies that
// glide to the target, while the idle hint and a hint at the stock shine without copies. Settings
// and cards have to be in place before ShowHint is called. Tests that depend on time run through
// Seconds, and sounds are read back from a log of names.
constexpr int D = CardBase::Diamonds, H = CardBase::Hearts, S = CardBase::Spades, C = CardBase::Clubs;

// Sounds are only named, never played.
class NamingAudio final : public eng::Audio {
  public:
    // Hands out a clip with a new number without looking at the path, so no sound file has to
    // exist.
    eng::AudioClip Load(const std::filesystem::path&, const std::string& name) override {
        return {name, ++next, 0.1};
    }
    void Play(const eng::AudioClip& clip, float) override { played.push_back(clip.name); }
    int next = 0;
};

class GameControlHintTest : public TableTest {
  protected:
    GameControlHintTest() {
        // The resources and the engine's services share one audio object, so loading and playing
        // both go through the same log.
        resources.SetAudio(&audio);
        engine->GetServices().audio = &audio;
    }
    // Frames that also move the wall clock, as real time would.
    void Seconds(double s) {
        // A frame is 1/60 s for the engine but 16 ms for the wall clock, so 60 frames move the
        // clock by 960 ms. Seconds(12) runs 720 frames and 11.52 s of clock time, a lag that the
        // bounds of the idle test have to allow for.
        for (int i = 0; i < static_cast<int>(s * 60); ++i) {
            clock->AdvanceMilliseconds(16);
            engine->Frame(1.0 / 60);
        }
    }
    bool Framed() const { return gc->uiHint->IsShowing(); }
    eng::Vec3 FramePosition() const { return gc->uiHint->gameObject->localPosition; }
    std::vector<std::string> Sounds() const { return audio.PlayedLog(); }

    NamingAudio audio;
};

TEST_F(GameControlHintTest, AFoundationMoveComesFirstAndTheLeftmostColumnBeforeOthers) {
    Put(Column(2), {{S, 9, true}});
    Put(Column(5), {{H, 8, true}}); // could go on the nine of spades
    Put(Column(4), {{C, 1, true}}); // an ace to a foundation
    Put(WASTE, {{D, 1, true}});     // the waste's ace comes after the columns'
    // Three moves compete here: the eight onto the nine, the ace of clubs from its column and the
    // ace of diamonds from the waste. The ace of clubs must win.
    gc->ShowHint();
    ASSERT_TRUE(Framed());
    EXPECT_FLOAT_EQ(FramePosition().x, Card(C, 1)->GetPosition().x);
    ASSERT_EQ(gc->duplicateCards.size(), 1u);
    EXPECT_EQ(gc->duplicateCards[0]->rank, 1);

    gc->ClearHintCtrl();
    Pile(Column(4))->Clear();
    Pile(WASTE)->Clear();
    Put(Column(1), {{D, 10, true}}); // now both nines, in columns 9 and 10, could go onto it
    Put(Column(3), {{C, 9, true}});
    gc->ShowHint();
    ASSERT_TRUE(Framed());
    EXPECT_FLOAT_EQ(FramePosition().x, Card(S, 9)->GetPosition().x) << "the leftmost column with a move";
}

TEST_F(GameControlHintTest, AKingLedRunGoesToAnEmptyColumnOnlyWhenItUncoversACard) {
    Put(Column(1), {{S, 13, true}, {H, 12, true}});
    // Clubs 2 to 5, face down, fill piles 9 to 12, so these columns are not empty and offer no
    // move of their own.
    for (int i = 9; i <= 12; ++i) {
        Put(i, {{C, i - 7, false}});
    }
    // Column 13 left empty; the king-led run fills column 8: no hint, and nothing else moves.
    gc->ShowHint();
    EXPECT_FALSE(Framed());
    EXPECT_TRUE(gc->uINoCardToMove->IsShowing()) << "a requested hint with nothing to do says so";

    gc->uINoCardToMove->OnCancel();
    Frames(20);
    Pile(Column(1))->Clear();
    // The face-down five makes the difference: moving the king and queen now uncovers it, and both
    // of them are copied for the hint.
    Put(Column(1), {{D, 5, false}, {S, 13, true}, {H, 12, true}});
    gc->ShowHint();
    EXPECT_TRUE(Framed());
    EXPECT_EQ(gc->duplicateCards.size(), 2u);
}

TEST_F(GameControlHintTest, WasteCardsBelowTheTopMakeTheStockShine) {
    GameSetting::Instance()->cardMode = 1;
    Put(Column(2), {{S, 9, true}});
    // The queen on top has no place to go, while the eight two cards below her would fit on the
    // nine. Drawing one at a time will bring the eight to the top, so the hint points at the
    // stock.
    Put(WASTE, {{H, 8, true}, {C, 4, true}, {D, 12, true}});
    Put(STOCK, {{C, 5, false}});
    gc->ShowHint();
    ASSERT_TRUE(Framed());
    EXPECT_TRUE(gc->uiHint->playAni) << "the stock shines";
    EXPECT_TRUE(gc->duplicateCards.empty());
    EXPECT_FLOAT_EQ(FramePosition().x, Pile(STOCK)->GetPosition().x);
    EXPECT_FLOAT_EQ(gc->uiHint->uiHintSprite->width, Card(H, 8)->width() + 41);
}

TEST_F(GameControlHintTest, DrawThreeLooksOnlyAtTheCardsTheNextDrawsReach) {
    GameSetting::Instance()->cardMode = 3;
    Put(Column(2), {{S, 9, true}}); // takes the eight of hearts
    // Only every third card from the bottom, and the top one, ever lies on top of the waste.
    struct Case {
        int pile;
        std::vector<std::pair<int, int>> cards; // bottom first
        bool shines;
        const char* why;
    } cases[] = {
        {WASTE,
         {{D, 2}, {H, 8}, {D, 3}, {C, 4}, {C, 6}, {D, 12}, {C, 11}},
         false,
         "second of 7 in the waste"},
        {WASTE, {{D, 2}, {D, 3}, {H, 8}, {C, 4}}, true, "third waste card"},
        {STOCK, {{D, 4}, {H, 8}, {D, 6}, {C, 2}}, false, "second stock card"},
        {STOCK, {{D, 4}, {D, 6}, {H, 8}, {C, 2}}, true, "third stock card"},
    };
    // Of seven waste cards the 3rd, 6th and 7th can lie on top, so an eight in 2nd place is out of
    // reach, while one in 3rd place is found. The stock cases expect the same of 2nd and 3rd
    // place.
    for (const Case& c : cases) {
        std::vector<CardBase*> cards;
        for (auto [suit, rank] : c.cards) {
            cards.push_back(Card(suit, rank));
        }
        Pile(c.pile)->AddCards(cards); // the waste turns them up, the stock down
        Pile(c.pile)->Refresh();
        gc->ShowHint();
        EXPECT_EQ(Framed() && gc->uiHint->playAni, c.shines) << "the eight of hearts is the " << c.why;
        // Leaves just the nine of spades for the next case. A search that found nothing has opened
        // the dialog, so that is closed as well.
        gc->ClearHintCtrl();
        gc->uINoCardToMove->Show(false, "", "", nullptr);
        Frames(20);
        Pile(c.pile)->Clear();
    }
}

TEST_F(GameControlHintTest, NothingToMoveOpensTheDialogOnlyOnRequestAndNeverAfterTheWin) {
    Put(Column(2), {{S, 9, true}});
    gc->DoShowHint(true);
    EXPECT_FALSE(gc->uINoCardToMove->IsShowing()) << "the idle hint never opens the dialog";
    gc->gameType = GameControl::GameType::daily;
    gc->ShowHint();
    ASSERT_TRUE(gc->uINoCardToMove->IsShowing());
    eng::GameObject* label =
        gc->uINoCardToMove->gameObject->Find("Animation/Tipx_Box/Tabs/Button_NewGame/Label");
    EXPECT_EQ(label->GetComponent<eng::Label>()->Text(), "Replay");
    gc->uINoCardToMove->OnCancel();
    Frames(20);

    Pile(Column(2))->Clear();
    // All 52 cards go home, ace first so that the king ends on top. The table is then won, and a
    // request must bring neither frame nor dialog.
    for (int suit : {D, H, S, C}) {
        for (int r = 1; r <= 13; ++r) {
            Put(Site(suit), {{suit, r, true}});
        }
    }
    gc->ShowHint();
    EXPECT_FALSE(Framed());
    EXPECT_FALSE(gc->uINoCardToMove->IsShowing());
}

TEST_F(GameControlHintTest, TheCopiesGlideToTheTargetAndVanishWhileTheRealCardStays) {
    Put(Column(1), {{S, 9, true}});
    Put(Column(5), {{D, 5, false}, {H, 8, true}});
    eng::Vec3 home = Card(H, 8)->GetPosition();
    gc->ShowHint();
    ASSERT_EQ(gc->duplicateCards.size(), 1u);
    CardBase* copy = gc->duplicateCards[0];
    // The place where one more card on the column would lie, which is where the copy has to end.
    eng::Vec3 target = Pile(Column(1))->GetEmptyPosition(1, nullptr)[0];
    Seconds(0.45);
    EXPECT_EQ(copy->GetPosition(), home) << "it waits half a second first";
    // At 0.45 + 0.6 = 1.05 s the glide must be over, and at 1.85 s the copies must be gone.
    Seconds(0.6);
    EXPECT_NEAR(copy->GetPosition().x, target.x, 1);
    EXPECT_NEAR(copy->GetPosition().y, target.y, 1);
    Seconds(0.8);
    EXPECT_TRUE(gc->duplicateCards.empty());
    EXPECT_FALSE(Framed());
    EXPECT_EQ(gc->hintCtrl->state, HintMoveCtrl::State::none);
    EXPECT_EQ(Card(H, 8)->GetPosition(), home);
    EXPECT_EQ(Pile(Column(5))->GetTopCard(), Card(H, 8));
}

TEST_F(GameControlHintTest, LeftHandedInLandscapeTheCopyGlidesToWhereTheCardWillLieOnTheFoundation) {
    GameSetting::Instance()->leftHanded = 1;
    GameAdHelper::SetOrientation(true);
    gc->ChangeLandscapeLayout();
    Seconds(0.2);
    Put(Column(0), {{D, 1, true}});
    gc->ShowHint();
    ASSERT_EQ(gc->duplicateCards.size(), 1u);
    CardBase* copy = gc->duplicateCards[0];
    Seconds(1.05);
    // Kept by value, since the copy has vanished by the time the real card has moved.
    eng::Vec3 glidedTo = copy->GetPosition();
    Seconds(0.8);
    Pile(Column(0))->OnTapCard(Card(D, 1));
    Seconds(2);
    ASSERT_NE(dynamic_cast<CardSite*>(Card(D, 1)->slot), nullptr);
    EXPECT_NEAR(glidedTo.x, Card(D, 1)->GetPosition().x, 1);
    EXPECT_NEAR(glidedTo.y, Card(D, 1)->GetPosition().y, 1);
}

TEST_F(GameControlHintTest, TheIdleHintComesNineToTenSecondsAfterTheLastTouchAndAgainEverySeventeen) {
    GameSetting::Instance()->hint = 1;
    Put(Column(1), {{S, 9, true}});
    Put(Column(5), {{D, 5, false}, {H, 8, true}});
    Put(STOCK, {{C, 13, false}, {C, 12, false}});
    Seconds(12);
    EXPECT_FALSE(Framed()) << "no move yet since the deal: no idle hint";

    // A move (a draw) starts the clock; the idle count runs from the touch.
    gc->lastInputTimeStamp = Utils::GetUnixTime();
    static_cast<CardDeck*>(Pile(STOCK))->OnTapCard(Pile(STOCK)->GetTopCard());
    ASSERT_FALSE(Stats::Instance()->pause);
    // -1 stands for not seen and fails the lower bound. Looking every quarter of a second can make
    // the time found up to 0.25 s late.
    double shown = -1;
    for (double t = 0; t < 12 && shown < 0; t += 0.25) {
        Seconds(0.25);
        if (Framed()) {
            shown = t + 0.25;
        }
    }
    EXPECT_GE(shown, 8.5);
    EXPECT_LE(shown, 10.25);
    EXPECT_TRUE(gc->uiHint->playAni) << "the idle hint only shines";
    EXPECT_TRUE(gc->duplicateCards.empty());
    double again = -1;
    for (double t = 0; t < 25 && again < 0; t += 0.25) {
        // The first hint is still showing when this loop starts, so a return counts only when the
        // frame goes from hidden to shown.
        bool before = Framed();
        Seconds(0.25);
        if (!before && Framed()) {
            again = t + 0.25;
        }
    }
    EXPECT_GE(again, 16.0) << "it shines 7 seconds, then comes back about 17 seconds after the first";
    EXPECT_LE(again, 18.5);
}

TEST_F(GameControlHintTest, EverySoundOfPlayIsHeardAndNoneWithSoundOff) {
    GameSetting::Instance()->cardMode = 1;
    Put(Column(2), {{S, 9, true}});
    Put(Column(3), {{H, 1, true}});
    Put(Column(4), {{C, 12, true}});
    // Four cards are just enough for a draw of one followed by a draw of three.
    Put(STOCK, {{H, 2, false}, {D, 3, false}, {D, 4, false}, {C, 5, false}});
    Card(C, 12)->OnClick(); // no move: the refusal
    Card(H, 1)->OnClick();  // to a foundation
    Frames(60);
    auto* stock = static_cast<CardDeck*>(Pile(STOCK));
    stock->OnTapCard(stock->GetTopCard());
    Frames(30);
    GameSetting::Instance()->cardMode = 3;
    stock->OnTapCard(stock->GetTopCard());
    Frames(30);
    gc->UndoMove();
    Frames(30);
    std::vector<std::string> heard = Sounds();
    for (const char* name : {"card_error-wav", "place_card-wav", "cardbacksite-wav", "draw_card1-wav",
                             "draw_card3-wav", "undo"}) {
        EXPECT_NE(std::find(heard.begin(), heard.end(), name), heard.end()) << name;
    }

    GameSetting::Instance()->sound = 0;
    // The log keeps the earlier sounds, so silence shows as an unchanged length. The refusal and
    // the undo repeated here were both heard above with sound on.
    std::size_t before = Sounds().size();
    Card(C, 12)->OnClick();
    gc->UndoMove();
    Frames(60);
    EXPECT_EQ(Sounds().size(), before);
}

} // namespace
} // namespace game::test
