// Tests of the controller: start-up choices, dealing, restart, the saved game, win and completion.
#include "game/control/GameControl.h"

#include "game/control/SavedGame.h"
#include "game/control/UIAutoComplete.h"
#include "game/deals/DealShuffle.h"
#include "game/deals/SolvableData.h"
#include "game/deals/Utils.h"
#include "game/settings/GameSetting.h"
#include "game/settings/MyPlayerPrefs.h"
#include "game/stats/Stats.h"
#include "game/table/DealCardsAni.h"
#include "tests/game/TableFixture.h"

#include <set>

namespace game::test {
namespace {

// Short suit names for the {suit, rank, face up} cards the tests put on the table; rank 1 is the
// ace and 13 the king.
constexpr int D = CardBase::Diamonds, H = CardBase::Hearts, S = CardBase::Spades, C = CardBase::Clubs;

// The rows show the order of precedence. A stored language beats everything: French stays French
// in PH. Without one, PH, FI and MY decide, and their languages come back although the known list
// lacks them. Any other country here leaves it to the system language, which must be in the known
// list: German passes for DE, while Klingon falls back to English.
TEST(GameControlChoices, LanguageFromTheStoreTheCountryOrTheSystem) {
    const std::vector<std::string> known{"English", "German", "French"};
    struct Case {
        const char *stored, *system, *country, *expected;
    } cases[] = {
        {"", "German", "PH", "Filipino"}, {"", "German", "FI", "Finnish"},
        {"", "German", "MY", "Malay"},    {"", "German", "DE", "German"},
        {"", "Klingon", "US", "English"}, {"French", "German", "PH", "French"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameControl::ChooseLanguage(c.stored, c.system, c.country, known), c.expected) << c.country;
    }
}

// The arguments are width, height and dots per inch. 1536 by 2048 has a diagonal of 2560 pixels,
// and 2560 / 264 is about 9.7 inches. 1080 by 1920 gives about 2203 pixels, and 2203 / 440 is
// about 5.0 inches. A density of 0 has no usable diagonal and must count as no tablet instead of
// as an endless screen.
TEST(GameControlChoices, TabletsHaveADiagonalOfSevenInchesOrMore) {
    EXPECT_TRUE(GameControl::IsTablet(1536, 2048, 264));
    EXPECT_FALSE(GameControl::IsTablet(1080, 1920, 440));
    EXPECT_FALSE(GameControl::IsTablet(1080, 1920, 0));
}

class GameControlTest : public TableTest {
  protected:
    // A fixed seed makes the shuffles the same on each run, so a failure can be repeated.
    GameControlTest() { Utils::Seed(20240305); }

    // Starts a new game and lets the deal finish.
    void Deal() {
        // The deal lines arrive only after some frames, and a new game needs one to deal from. The
        // fatal checks are also why this helper returns void, which GoogleTest requires of a
        // function that uses them.
        ASSERT_TRUE(RunUntil([] { return !SolvableData::Instance()->roundList.empty(); }));
        gc->StartNewGame(false);
        // Both flags must be clear, because a table that is still being dealt or played by the
        // game would change under the test's checks.
        ASSERT_TRUE(RunUntil([this] { return !gc->autoPlaying && !gc->IsDealing(); }));
        Frames(5);
    }
    // Gives (suit, rank) pairs in stack order, so in a column the last pair is the open card. The
    // face-up state is left out; tests that care about it look at flip or compare the piles' JSON.
    std::vector<std::pair<int, int>> Cards(int pile) const {
        std::vector<std::pair<int, int>> out;
        for (CardBase* c : Pile(pile)->cardStack) {
            out.emplace_back(c->suit, c->rank);
        }
        return out;
    }
};

TEST_F(GameControlTest, TheFirstGameDealsTheSecondLineAndLaterOnesArePlayable) {
    Deal();
    // The very first game takes this fixed line and not a random one, so the columns can be
    // compared with the record card by card.
    auto round = SolvableData::Instance()->GetRound(1);
    ASSERT_TRUE(round);
    for (int k = 0; k < MoveRule::ANCHOR_COUNT; ++k) {
        std::vector<std::pair<int, int>> expected;
        for (const auto& item : round->cardList[static_cast<std::size_t>(k)]) {
            expected.emplace_back(item.suit, item.rank);
        }
        EXPECT_EQ(Cards(Column(k)), expected) << "column " << k;
        const auto& stack = Pile(Column(k))->cardStack;
        // Only the last card of a column's stack lies face up after a deal.
        for (std::size_t i = 0; i < stack.size(); ++i) {
            EXPECT_EQ(stack[i]->flip, i + 1 == stack.size());
        }
    }
    // The columns take 1 + 2 + ... + 7 = 28 cards, which leaves 24 of the 52.
    EXPECT_EQ(Pile(STOCK)->Count(), 24);
    EXPECT_EQ(GameSetting::Instance()->firstPlay, 1);
    // Dealing puts no records in the history, so there is nothing to undo on a fresh table.
    EXPECT_EQ(MoveHistory::Instance()->Count(), 0);
    // The default is true, so this passes only if the finished deal has really stored false; a
    // missing key would fail.
    EXPECT_FALSE(MyPlayerPrefs::GetBool(DealMarker::KEY, true));
    // The initial layout is on record for a restart.
    EXPECT_EQ(store.GetString("CardAnchor_13", ""), Pile(Column(6))->ToJsonString());
    // Column(6) is pile 13, hence the key CardAnchor_13 above. The stock has a key of its own.
    EXPECT_EQ(store.GetString("CardDeck", ""), Pile(STOCK)->ToJsonString());
    // The default "x" tells an emptied record from a missing one: the deal must have written an
    // empty text.
    EXPECT_EQ(store.GetString("Stats", "x"), "");

    // The second game takes the other path, with a line that is drawn at random, so only the
    // number of cards in the columns is checked and not which ones.
    Deal();
    EXPECT_EQ(GameSetting::Instance()->firstPlay, 2);
    int total = 0;
    for (int i = Column(0); i < MoveRule::PILE_COUNT; ++i) {
        total += Pile(i)->Count();
    }
    EXPECT_EQ(total, 28);
}

// 2024 is a leap year, so 5 March is day 31 + 29 + 5 = 65. The longest column alone is compared,
// as its seven cards in order are enough to tell the line.
TEST_F(GameControlTest, ADailyGameDealsTheLineOfItsDayOfTheYear) {
    ASSERT_TRUE(RunUntil([] { return !SolvableData::Instance()->roundList.empty(); }));
    gc->StartDailyGame({2024, 3, 5});
    ASSERT_TRUE(RunUntil([this] { return !gc->IsDealing(); }));
    auto round = SolvableData::Instance()->GetRound(31 + 29 + 5);
    ASSERT_TRUE(round);
    std::vector<std::pair<int, int>> expected;
    for (const auto& item : round->cardList[6]) {
        expected.emplace_back(item.suit, item.rank);
    }
    EXPECT_EQ(Cards(Column(6)), expected);
    // The type and the date must stay with the game, since they are stored with it when it is
    // saved.
    EXPECT_EQ(gc->gameType, GameControl::GameType::daily);
    EXPECT_EQ(gc->gameDateTime, (CalendarDate{2024, 3, 5}));
}

TEST_F(GameControlTest, ADealRecordThatNamesACardTwiceIsDealtByColumnCapacity) {
    // The record has the right shape, with 1 to 7 cards per column and 28 in all, so its size
    // gives nothing away. Only card 0-1, which stands in both the first and the second column,
    // makes it unusable.
    CardSolvableRound bad(
        "0-1 |0-1 2-2 |1-3 1-4 1-5 |1-6 1-7 1-8 1-9 |1-10 1-11 1-12 1-13 0-2 |0-3 0-4 0-5 0-6 0-7 "
        "0-8 |0-9 0-10 0-11 0-12 0-13 2-3 2-4");
    // The pack is copied, so that gc->deck can still serve below as the order the cards started
    // in.
    std::vector<CardBase*> pack = gc->deck;
    gc->ShowCards(true);
    gc->dealCardAni->StartDeal(pack, gc->cardDeck, gc->cardAnchorList, bad);
    ASSERT_TRUE(RunUntil([this] { return gc->dealCardAni->finish; }));
    // The fallback ignores the record's cards and fills the columns from the pack by size: 1, 2,
    // up to 7.
    for (int k = 0; k < MoveRule::ANCHOR_COUNT; ++k) {
        EXPECT_EQ(Pile(Column(k))->Count(), k + 1);
    }
    EXPECT_EQ(Pile(STOCK)->Count(), 24);
    EXPECT_EQ(Pile(Column(0))->GetTopCard(), gc->deck[0])
        << "the first card of the pack goes to the first column";
    EXPECT_TRUE(log.Contains("deal record does not fit"));
}

TEST_F(GameControlTest, ShufflesArePlayableByTheThreeTests) {
    // Tops: no ace, pairs as many as the table gives; rest: aces count wherever they lie.
    Put(Column(0), {{S, 9, true}});
    // The nine of spades accepts either red eight, so these three tops make two pairs: 9S with 8H
    // and 9S with 8D.
    Put(Column(1), {{H, 8, true}});
    Put(Column(2), {{D, 8, true}});
    std::vector<CardAnchor*> columns = gc->cardAnchorList;
    // Only the three filled columns are handed over, which keeps the empty ones out of the count.
    columns.resize(3);
    EXPECT_FALSE(GameControl::CheckAble2Win({}, columns)) << "two pairs only";
    // The tops are the same as in the check before; the ace among the remaining cards is what
    // turns the answer.
    EXPECT_TRUE(GameControl::CheckAble2Win({Card(C, 1)}, columns)) << "an ace in the rest and two pairs";
    // The reverse case: the ace is there, but a single column has no partner to pair with.
    EXPECT_FALSE(GameControl::CheckAble2Win({Card(C, 1), Card(C, 2)}, {columns[0]}));
}

// The deal-file tools sample stock orders with the shared shuffle: the game must deal exactly what
// it gives for the same seed, the pack in the order it was made, the first card left on top. The
// first game deals a fixed line; a later one draws its line first.
TEST_F(GameControlTest, TheStockIsTheSharedShuffleOfTheSeed) {
    ASSERT_TRUE(RunUntil([] { return !SolvableData::Instance()->roundList.empty(); }));
    const int lines = static_cast<int>(SolvableData::Instance()->roundList.size());
    // The two rounds cover both paths. In the first, firstPlay is still 0 and no line is drawn;
    // Deal raises it to 1, so the second round has to draw a line before the shuffle.
    for (std::uint64_t seed : {7u, 20240305u}) {
        // Seeding comes right before the deal, and the test's own generator starts from the same
        // value. Both must then take their random numbers in the same order, or the packs drift
        // apart.
        Utils::Seed(seed);
        std::mt19937_64 rng(seed);
        if (GameSetting::Instance()->firstPlay > 0) {
            // The result is thrown away; the call is there to move the generator on by what the
            // game uses for its line. Without it the second seed's shuffle would start from
            // another state.
            DealShuffle::RandomBelow(rng, lines);
        }
        std::vector<CardValue> pack = DealShuffle::OrderedPack();
        // The pack is shuffled in place, with as many attempts as it takes to pass, so the retries
        // also use up the same random numbers as the game's.
        ASSERT_TRUE(DealShuffle::ShuffleUntilPlayable(rng, pack));
        Deal();
        // The columns come from the deal line and not from the shuffle. Their 28 cards are
        // collected here to be taken out of the shuffled pack.
        std::set<std::pair<int, int>> dealt;
        for (int k = 0; k < MoveRule::ANCHOR_COUNT; ++k) {
            for (const auto& card : Cards(Column(k))) {
                dealt.insert(card);
            }
        }
        std::vector<std::pair<int, int>> expected;
        // Walking the pack from the front keeps its order, so the 24 cards left must equal the
        // stock's stack position by position.
        for (const CardValue& c : pack) {
            if (!dealt.count({c.suit, c.rank})) {
                expected.emplace_back(c.suit, c.rank);
            }
        }
        EXPECT_EQ(Cards(STOCK), expected) << "seed " << seed;
    }
}

TEST_F(GameControlTest, RestartAfterMovesGivesBackTheDealWithEverythingAtZero) {
    Deal();
    std::vector<std::vector<std::pair<int, int>>> before;
    for (int i = 0; i < MoveRule::PILE_COUNT; ++i) {
        before.push_back(Cards(i));
    }
    // One tap on the stock draws a card, which gives the restart a move to take back.
    static_cast<CardDeck*>(Pile(STOCK))->OnTapCard(Pile(STOCK)->GetTopCard());
    Frames(30);
    // Guards the test itself: without a counted move, the zeros checked below would prove nothing.
    ASSERT_GT(Stats::Instance()->moves, 0);
    gc->RestartGame();
    Frames(30);
    for (int i = 0; i < MoveRule::PILE_COUNT; ++i) {
        EXPECT_EQ(Cards(i), before[static_cast<std::size_t>(i)]) << "pile " << i;
    }
    EXPECT_EQ(Stats::Instance()->moves, 0);
    EXPECT_EQ(Stats::Instance()->score, 0);
    EXPECT_EQ(Stats::Instance()->timeCalcuate, 0);
    EXPECT_EQ(MoveHistory::Instance()->Count(), 0);
    // Cards() leaves out which side is up, so the open card is checked on its own.
    EXPECT_TRUE(Pile(Column(6))->GetTopCard()->flip);
}

TEST_F(GameControlTest, RestartWithoutAFullInitialLayoutDealsANewGame) {
    ASSERT_TRUE(RunUntil([] { return !SolvableData::Instance()->roundList.empty(); }));
    // Of the eight records a restart reads, only this one is stored, and it holds a single card.
    // That cannot make a pack of 52, so the restart has to fall back to a new deal.
    store.SetString("CardAnchor_9", R"({"anchorIndex":9,"cards":[{"suit":1,"rank":1,"flip":true}]})");
    gc->RestartGame();
    EXPECT_TRUE(gc->IsDealing());
    ASSERT_TRUE(RunUntil([this] { return !gc->IsDealing(); }));
    int total = 0;
    for (int i = 0; i < MoveRule::PILE_COUNT; ++i) {
        total += Pile(i)->Count();
    }
    // All 52 cards must be on the table: the lone card of the unusable record may neither be lost
    // nor be added twice.
    EXPECT_EQ(total, 52);
    EXPECT_TRUE(log.Contains("initial layout is missing or not a full pack"));
}

TEST_F(GameControlTest, ASavedGameComesBackWholeAfterARestart) {
    Deal();
    // A daily game follows the ordinary one, so that the type and date checked at the end must
    // have come from the save.
    gc->StartDailyGame({2024, 3, 5});
    ASSERT_TRUE(RunUntil([this] { return !gc->IsDealing(); }));
    Frames(5);
    static_cast<CardDeck*>(Pile(STOCK))->OnTapCard(Pile(STOCK)->GetTopCard());
    Frames(30);
    // Set by hand just before the save, so the restored clock has a known reading: 42 seconds
    // shows as 00:42.
    Stats::Instance()->timeCalcuate = 42;
    std::vector<std::string> piles;
    for (int i = 0; i < MoveRule::PILE_COUNT; ++i) {
        // The JSON text holds suit, rank and side of each card, so comparing it also catches a
        // card that comes back turned over.
        piles.push_back(Pile(i)->ToJsonString());
    }
    std::string history = MoveHistory::Instance()->ToJsonString();
    // Sending the app to the background is what makes the controller save; Relaunch then starts
    // again from the same store.
    engine->SendApplicationPause(true);

    Relaunch();
    ASSERT_TRUE(RunUntil([this] { return Pile(STOCK)->Count() > 0; }, 30));
    for (int i = 0; i < MoveRule::PILE_COUNT; ++i) {
        EXPECT_EQ(Pile(i)->ToJsonString(), piles[static_cast<std::size_t>(i)]) << "pile " << i;
    }
    EXPECT_EQ(MoveHistory::Instance()->ToJsonString(), history);
    // The single move is the draw from the stock before the save.
    EXPECT_EQ(Stats::Instance()->moves, 1);
    EXPECT_EQ(Stats::Instance()->time(), "00:42");
    EXPECT_TRUE(Stats::Instance()->pause) << "the clock waits for the next move";
    EXPECT_EQ(gc->gameType, GameControl::GameType::daily);
    EXPECT_EQ(gc->gameDateTime, (CalendarDate{2024, 3, 5}));
    // A restored game clears gameInit; the test of damaged saves below expects it to stay set when
    // nothing was restored.
    EXPECT_FALSE(gc->gameInit);
}

// A damaged saved game is not restored: the table stays empty for a fresh deal, and the next save
// stores a whole game again.
TEST_F(GameControlTest, DamagedSavedGamesAreNotRestoredAndTheNextSaveWorks) {
    // Leaves a whole saved game in the store. Each case below then damages one key of it, so the
    // refusal can only come from that key.
    Deal();
    engine->SendApplicationPause(true);
    // A stock that holds the first column's card, which the columns hold too, whatever the deal.
    auto stockWithAColumnCard = [this] {
        // Reads the table as it stands, so it has to run before Relaunch replaces that table. The
        // card differs from round to round because each round deals anew.
        const CardBase* dealt = Pile(Column(0))->GetTopCard();
        return R"({"anchorIndex":6,"cards":[{"suit":)" + std::to_string(dealt ? dealt->suit : 0) +
               R"(,"rank":)" + std::to_string(dealt ? dealt->rank : 1) + R"(,"flip":false}]})";
    };
    // An empty value stands for the stock record built above. Log texts number piles from one, so
    // a move to pile 0 is reported as foundation 1; right after a deal that foundation is empty
    // and has no card to give back.
    struct Case {
        const char* key;
        std::string value;
        const char* logged; // "": refused without a word
    } cases[] = {
        {"SaveHistory_CardSite_0", R"({"anchorIndex":0,"cards":[{"suit":9,"rank":1,"flip":true}]})",
         "a card with suit 9 rank 1"},
        {"SaveHistory_CardDeck", "", "appears twice"}, // the value: stockWithAColumnCard()
        {"SaveHistory_CardDraw", "{oops", "parse error"},
        {"MoveHistory", R"([{"from":6,"to":99,"count":1,"flip":false,"score":0,"reverse":true}])",
         "no move between piles 6 and 99"},
        {"MoveHistory", R"([{"from":6,"to":0,"count":1,"flip":false,"score":0,"reverse":false}])",
         "moves 1 cards to foundation 1, which holds 0"},
        {"MoveHistory", R"([{"from":6,"to":5,"cou)", "parse error"},
        {"Stats", R"({"score":1e20,"moves":12,"timeElapse":95,"timeCalcuate":90})", "not a 32-bit integer"},
        {"Stats", R"({"score":35,"moves":-5,"timeElapse":95,"timeCalcuate":90})", "moves -5"},
        {"SaveHistory_GameType", "one", ""},
        {"Stats", "[]", "saved game not restored"},
    };
    for (const Case& c : cases) {
        store.SetString(c.key, c.value.empty() ? stockWithAColumnCard() : c.value);
        Relaunch();
        Frames(5);
        EXPECT_TRUE(gc->gameInit) << c.key;
        int total = 0;
        for (int i = 0; i < MoveRule::PILE_COUNT; ++i) {
            total += Pile(i)->Count();
        }
        // A refusal covers the whole game: the piles whose records were still good must not be
        // filled either.
        EXPECT_EQ(total, 0) << c.key << ": a fresh table";
        if (*c.logged) {
            EXPECT_TRUE(log.Contains(c.logged)) << c.key << " " << c.value;
        }
        Deal();
        engine->SendApplicationPause(true);
        // Asks for a full pack, which proves the new save has replaced the damaged key. It is also
        // the sound save that the next case starts from.
        EXPECT_TRUE(SavedGame::Read(TablePiles::Of(*gc), true).has_value())
            << "saved again after " << c.value;
    }
    Relaunch();
    Frames(5);
    EXPECT_FALSE(gc->gameInit) << "the last save is restored";
}

// A new deal or a restart empties the history in the same frame as the counters: a look at the
// table in between never pairs one game's history with the other's counters.
TEST_F(GameControlTest, TheHistoryAndTheCountersAlwaysDescribeTheSameGame) {
    // The first pass ends the game with a new deal, the second with a restart.
    for (bool restart : {false, true}) {
        Deal();
        static_cast<CardDeck*>(Pile(STOCK))->OnTapCard(Pile(STOCK)->GetTopCard());
        Frames(30);
        // One draw is one history record and one counted move, so both numbers start equal at 1.
        ASSERT_EQ(MoveHistory::Instance()->Count(), 1);
        ASSERT_EQ(Stats::Instance()->moves, 1);
        if (restart) {
            gc->RestartGame();
        } else {
            gc->StartNewGame(false);
        }
        // Frame 0 is looked at before any frame has run, right after the call. Both at 1 or both
        // at 0 is fine; a 1 beside a 0 means one of them was reset earlier than the other.
        for (int frame = 0; frame < 120; ++frame) {
            EXPECT_EQ(MoveHistory::Instance()->Count(), Stats::Instance()->moves)
                << (restart ? "restart" : "new deal") << ", frame " << frame;
            Frames(1);
        }
    }
}

TEST_F(GameControlTest, AGameSavedDuringItsDealIsReplayedFromTheLastInitialLayout) {
    Deal();
    // Pile 13 as the finished deal recorded it. The second deal is cut short, so this must still
    // be the layout that comes back.
    std::string layout = store.GetString("CardAnchor_13", "");
    gc->StartNewGame(false);
    // Whether it is still shuffling or already dealing, a save now must not lose the table.
    ASSERT_TRUE(gc->IsDealing());
    Frames(3);
    engine->SendApplicationPause(true); // saves the half-dealt table and, with it, the deal marker
    Relaunch();
    Frames(10);
    EXPECT_EQ(Pile(Column(6))->ToJsonString(), layout) << "the table of the last finished deal";
    EXPECT_EQ(Pile(STOCK)->Count(), 24);
    // Replaying the layout must also clear the marker, or the next start would take the table for
    // a half-dealt one again.
    EXPECT_FALSE(MyPlayerPrefs::GetBool(DealMarker::KEY, true));
}

TEST_F(GameControlTest, ThePlayersOwnLastMoveWinsWithoutTheOffer) {
    // With clubs up to the queen, 51 cards are on the foundations and the king in the column is
    // the only one left to play.
    for (int suit : {D, H, S}) {
        for (int r = 1; r <= 13; ++r) {
            Put(Site(suit), {{suit, r, true}});
        }
    }
    for (int r = 1; r <= 12; ++r) {
        Put(Site(3), {{C, r, true}});
    }
    Put(Column(3), {{C, 13, true}});
    bool won = false;
    gc->hooks.onGameWon = [&won] { won = true; };
    Card(C, 13)->OnClick();
    Frames(30);
    EXPECT_TRUE(gc->isWin);
    EXPECT_TRUE(won);
    // The winning move leaves nothing to play automatically, so the offer must not come up over
    // the win.
    EXPECT_FALSE(gc->uiAutoComplete->IsShowing());
    // A second click on the same king, now that the game is won, must leave it where it is.
    Card(C, 13)->OnClick();
    Frames(30);
    EXPECT_EQ(Pile(Site(3))->GetTopCard(), Card(C, 13)) << "after the win no card moves";
}

TEST_F(GameControlTest, TheOfferComesWhenNoCardIsFaceDownAndPlaysToTheWin) {
    // Foundations nearly full; seven cards left: two runs, a jack, a king in the stock, one in the waste.
    for (int r = 1; r <= 12; ++r) {
        // The foundations hold 12 + 12 + 10 + 11 = 45 cards, which with the seven below makes 52.
        // Clubs lie on the third foundation here and on the fourth in the test before.
        Put(Site(0), {{D, r, true}});
        Put(Site(1), {{H, r, true}});
    }
    for (int r = 1; r <= 10; ++r) {
        Put(Site(2), {{C, r, true}});
    }
    for (int r = 1; r <= 11; ++r) {
        Put(Site(3), {{S, r, true}});
    }
    Put(Column(0), {{D, 13, true}, {C, 12, true}});
    Put(Column(1), {{H, 13, true}, {S, 12, true}});
    Put(Column(2), {{C, 11, false}});
    Put(STOCK, {{C, 13, false}});
    Put(WASTE, {{S, 13, true}});
    // Draw one removes the other obstacle, so the face-down jack alone must hold the offer back.
    GameSetting::Instance()->cardMode = 1;
    EXPECT_FALSE(gc->CheckGamePoint()) << "a face-down card is left";
    EXPECT_FALSE(gc->uiAutoComplete->IsShowing());

    Card(C, 11)->Flip(true, false);
    // Now every card in the columns is open, and the three-card draw with a king still in the
    // stock is the reason for the refusal.
    GameSetting::Instance()->cardMode = 3;
    EXPECT_FALSE(gc->CheckGamePoint()) << "draw three with cards in the stock";
    GameSetting::Instance()->cardMode = 1;
    ASSERT_TRUE(gc->CheckGamePoint());
    ASSERT_TRUE(gc->uiAutoComplete->IsShowing());
    gc->uiAutoComplete->OnConfirmBtn();
    EXPECT_TRUE(gc->autoPlaying);
    // The jack of clubs frees the queen and then the king of diamonds; the queen of spades frees
    // the king of hearts and the king in the waste. The king of clubs needs a draw first.
    ASSERT_TRUE(RunUntil([this] { return gc->isWin; }, 3000));
    EXPECT_FALSE(gc->autoPlaying);
    for (int k = 0; k < MoveRule::SITE_COUNT; ++k) {
        EXPECT_EQ(Pile(Site(k))->Count(), 13) << "foundation " << k;
    }
    // Every card the automatic play moved is a recorded move: the seven cards and the draw.
    EXPECT_GE(MoveHistory::Instance()->Count(), 8);
}

TEST_F(GameControlTest, AnUndoEndsWithTheOfferWithdrawn) {
    // All cards are open and the stock is empty, so the conditions for the offer hold both before
    // and after the undo.
    Put(Column(0), {{S, 13, true}});
    Put(Column(1), {{H, 1, true}});
    Card(H, 1)->OnClick(); // the last face-down card is long gone: the move brings the offer
    Frames(30);
    ASSERT_TRUE(gc->uiAutoComplete->IsShowing());
    gc->UndoMove();
    Frames(30);
    EXPECT_FALSE(gc->uiAutoComplete->IsShowing())
        << "even though the pile's own check during the undo offered it";
}

TEST_F(GameControlTest, DrawThreeWithAnEmptyStockOffersWhenTheWasteHoldsAtMostOneCard) {
    GameSetting::Instance()->cardMode = 3;
    Put(Column(0), {{S, 13, true}});
    Put(WASTE, {{H, 1, true}, {H, 2, true}});
    EXPECT_FALSE(gc->CheckGamePoint());
    // Takes the two of hearts off and leaves the ace. With more than one card in the waste, the
    // lower ones are covered; a single card can be reached at once.
    Pile(WASTE)->PopTopCard(true);
    EXPECT_TRUE(gc->CheckGamePoint());
}

} // namespace
} // namespace game::test
