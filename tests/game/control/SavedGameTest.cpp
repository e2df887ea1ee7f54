// Tests of the game's records in the store: the saved game's keys, its round trip and the damaged
// games it refuses, the initial layout, the deal marker and the early-win counter.
#include "game/control/SavedGame.h"

#include "game/settings/MyPlayerPrefs.h"
#include "game/table/Move.h"
#include "game/table/PileRecords.h"
#include "tests/game/TableFixture.h"

#include <filesystem>
#include <fstream>

namespace game::test {
namespace {

// The members are the columns, the foundations, the waste and the stock, in this order. Column
// keys end in the pile's index on the table, 7 to 13, and foundation keys in 0 to 3. The last test
// in the file checks that the real table gives the same names.
const TablePiles PILES{{"CardAnchor_7", "CardAnchor_8", "CardAnchor_9", "CardAnchor_10", "CardAnchor_11",
                        "CardAnchor_12", "CardAnchor_13"},
                       {"CardSite_0", "CardSite_1", "CardSite_2", "CardSite_3"},
                       "CardDraw",
                       "CardDeck"};

// The order counts, and not only the names: the write test compares it with the store's log, and
// the fuzz corpus files hold one line per key in this order. A key that is moved or added shifts
// the lines of those files.
const std::vector<std::string> KEYS{
    "Stats",
    "MoveHistory",
    "SaveHistory_CardAnchor_7",
    "SaveHistory_CardAnchor_8",
    "SaveHistory_CardAnchor_9",
    "SaveHistory_CardAnchor_10",
    "SaveHistory_CardAnchor_11",
    "SaveHistory_CardAnchor_12",
    "SaveHistory_CardAnchor_13",
    "SaveHistory_CardSite_0",
    "SaveHistory_CardSite_1",
    "SaveHistory_CardSite_2",
    "SaveHistory_CardSite_3",
    "SaveHistory_CardDraw",
    "SaveHistory_CardDeck",
    "SaveHistory_GameType",
    "SaveHistory_DateTime",
};

// Cards first to last - 1 of the pack in suit-major order, face up when asked.
std::vector<CardData> Cards(int first, int last, bool up = false) {
    // The range is half open, so equal ends give an empty pile. Card 0 is suit 0 rank 1, card 13
    // is suit 1 rank 1 and card 51 is suit 3 rank 13. Ranges that do not overlap therefore share
    // no card.
    std::vector<CardData> cards;
    for (int k = first; k < last; ++k) {
        cards.push_back({k / 13, k % 13 + 1, up});
    }
    return cards;
}
// Writes a pile record the way the game stores it; the index is that of the pile, as in the number
// at the end of a column's key.
std::string Record(int index, std::vector<CardData> cards) {
    return WriteJsonRecord(CardSlotData{index, std::move(cards)});
}

// A whole pack: one card on each column, three in the waste, the rest in the stock.
SavedGame Game() {
    SavedGame g;
    g.stats = R"({"score":35,"moves":12,"timeElapse":95,"timeCalcuate":90})";
    // One draw of three from the stock, pile 6, to the waste, pile 5. It fits the three cards in
    // the waste below; change one and the other must follow, or the saved game is refused.
    g.history = R"([{"from":6,"to":5,"count":3,"flip":false,"score":0,"reverse":true}])";
    for (int i = 0; i < 7; ++i) {
        // Cards 0 to 6, one for each column. With cards 7 to 9 in the waste and 10 to 51 in the
        // stock that is 7 + 3 + 42 = 52, each once.
        g.columns.push_back(Record(7 + i, Cards(i, i + 1, true)));
    }
    for (int i = 0; i < 4; ++i) {
        g.foundations.push_back(Record(i, {}));
    }
    g.waste = Record(5, Cards(7, 10, true));
    // The stock lies face down and the waste face up, as the check of the table demands.
    g.stock = Record(6, Cards(10, 52));
    g.gameType = 1;
    g.date = "2024-3-5";
    return g;
}

// The key of each "key=value" entry of a store's log, with "Flush" as it is.
std::vector<std::string> KeysOf(const std::vector<std::string>& ops) {
    std::vector<std::string> keys;
    for (const std::string& op : ops) {
        // An entry without "=" makes find return npos, and substr then gives the whole text; that
        // is how "Flush" comes through unchanged.
        keys.push_back(op.substr(0, op.find('=')));
    }
    return keys;
}

using SavedGameTest = GameTest;

TEST_F(SavedGameTest, WriteEraseAndReadTakeTheSameKeysEachWithOneFlush) {
    EXPECT_EQ(SavedGame::Keys(PILES), KEYS);
    // One flush at the very end means that the keys reach the disk together and not in parts.
    std::vector<std::string> flushed = KEYS;
    flushed.push_back("Flush");

    const SavedGame game = Game();
    game.Write(PILES);
    EXPECT_EQ(KeysOf(store.ops), flushed);
    EXPECT_EQ(SavedGame::Read(PILES, true), game) << "byte for byte";
    EXPECT_EQ(store.GetString("SaveHistory_CardDeck", ""), game.stock);
    EXPECT_EQ(store.GetString("SaveHistory_GameType", ""), "1");
    EXPECT_EQ(store.GetString("SaveHistory_DateTime", ""), "2024-3-5");

    // Clears the log, so that the erase is measured by itself.
    store.ops.clear();
    SavedGame::Erase(PILES);
    EXPECT_EQ(KeysOf(store.ops), flushed);
    for (const std::string& key : KEYS) {
        // Erasing stores an empty text under each key. The default "x" would show up if a key had
        // been removed instead.
        EXPECT_EQ(store.GetString(key, "x"), "") << key;
    }
    EXPECT_EQ(SavedGame::Read(PILES, true), std::nullopt);
}

TEST_F(SavedGameTest, EveryKeyButTheHistoryMustHoldText) {
    for (const std::string& key : KEYS) {
        // The whole game is written again for each key, so only one is empty at a time.
        Game().Write(PILES);
        store.SetString(key, "");
        // An empty history is accepted because a game without any moves is still a game.
        EXPECT_EQ(SavedGame::Read(PILES, true).has_value(), key == "MoveHistory") << key;
    }
}

TEST_F(SavedGameTest, DamagedGamesAreRefusedAndSayWhy) {
    // Three results are told apart: restored, refused with a reason in the log, and refused
    // silently. The game type must be a whole number of 32 bits with nothing after it: "1 " fails,
    // and so does 4294967296, which is 2 to the 32nd, while -1 passes. Emptying the waste leaves
    // 52 - 3 = 49 cards. Without the full-pack demand that same game is restored, even though its
    // history still draws three cards into the waste.
    const struct {
        const char* key;
        std::string text;
        bool requireFullPack;
        const char* logged; // nullptr: restored; "": refused without a word
    } cases[] = {
        {"SaveHistory_GameType", "one", true, ""},
        {"SaveHistory_GameType", "1 ", true, ""},
        {"SaveHistory_GameType", "4294967296", true, ""},
        {"SaveHistory_GameType", "-1", true, nullptr},
        {"SaveHistory_DateTime", "not a date", true, nullptr}, // the controller keeps its own date
        {"Stats", "[]", true, "saved game not restored"},
        {"Stats", R"({"score":1,"moves":2,"timeElapse":3})", true, "timeCalcuate"},
        {"MoveHistory", "{}", true, "saved game not restored"},
        {"MoveHistory", R"([{"from":6,"to":5}])", true, "saved game not restored"},
        {"MoveHistory", R"([{"from":6,"to":14,"count":1,"flip":false,"score":0,"reverse":true}])", true,
         "no move between piles 6 and 14"},
        {"MoveHistory", R"([{"from":-1,"to":5,"count":1,"flip":false,"score":0,"reverse":true}])", true,
         "no move between piles -1 and 5"},
        {"MoveHistory", "[]", true, nullptr},
        {"SaveHistory_CardSite_2", Record(2, {{9, 1, true}}), true, "a card with suit 9 rank 1"},
        {"SaveHistory_CardSite_2", Record(2, {{0, 14, true}}), true, "a card with suit 0 rank 14"},
        {"SaveHistory_CardSite_2", Record(2, Cards(0, 1, true)), true, "appears twice"},
        {"SaveHistory_CardDraw", "{oops", true, "saved game not restored"},
        {"SaveHistory_CardDraw", R"({"cards":[{"suit":0,"rank":8}]})", true, "flip"},
        {"SaveHistory_CardDraw", Record(5, {}), true, "49 cards instead of 52"},
        {"SaveHistory_CardDraw", Record(5, {}), false, nullptr}, // saved while a deal was still running
        {"SaveHistory_CardDraw", R"({"cards":[]})", false, nullptr},
    };
    for (const auto& c : cases) {
        Game().Write(PILES);
        store.SetString(c.key, c.text);
        // A new capture for each case, so a message from an earlier one cannot satisfy this one's
        // check.
        LogCapture log;
        std::optional<SavedGame> read = SavedGame::Read(PILES, c.requireFullPack);
        EXPECT_EQ(read.has_value(), c.logged == nullptr) << c.key << " " << c.text;
        if (c.logged && *c.logged) {
            EXPECT_TRUE(log.Contains("====ex= saved game not restored: ")) << c.key << " " << c.text;
            EXPECT_TRUE(log.Contains(c.logged)) << c.key << " " << c.text;
        } else if (c.logged) {
            // A silent refusal still has to leave no error line behind.
            EXPECT_FALSE(log.Contains("====ex=")) << c.key << " " << c.text;
        }
    }
}

// Records that read well but describe a table play cannot reach, or a history that does not belong
// to the table, are refused like unreadable ones, with the rule they break.
TEST_F(SavedGameTest, TablesThatBreakTheRulesAndHistoriesThatDoNotFitAreRefused) {
    auto history = [](std::vector<Move> moves) { return WriteJsonRecord(moves); };
    // The same draw as in Game(): from pile 6 to pile 5, three cards.
    const Move drawThree{6, 5, 3, false, 0, true};
    // The stock's other cards lie face down under the first column's card, so that it can run out.
    std::vector<CardData> underFirst = Cards(10, 52);
    // Column 1 now holds 42 face-down cards and its own open card on top. That leaves the stock
    // free to be small enough to run out, which turning the waste over requires.
    underFirst.push_back({0, 1, true});
    // Where a row changes a pile, it often empties another, so that the pack still has 52 cards
    // and only the rule under test is broken. Histories are checked backwards from the table:
    // after a draw of one and a draw of three, undoing the newer takes all three cards from the
    // waste and leaves none for record 1. In the last row the undo puts one card back on the
    // stock, turns its three over to the waste again and returns them, which fits.
    const struct {
        const char* what;
        std::vector<std::pair<const char*, std::string>> keys;
        const char* logged; // nullptr: restored
    } cases[] = {
        {"a score out of range",
         {{"Stats", R"({"score":1e20,"moves":12,"timeElapse":95,"timeCalcuate":90})"}},
         "not a 32-bit integer"},
        {"moves beyond 32 bits",
         {{"Stats", R"({"score":1,"moves":4294967291,"timeElapse":95,"timeCalcuate":90})"}},
         "not a 32-bit integer"},
        {"moves below 0",
         {{"Stats", R"({"score":1,"moves":-5,"timeElapse":95,"timeCalcuate":90})"}},
         "moves -5"},
        {"a clock below 0",
         {{"Stats", R"({"score":1,"moves":5,"timeElapse":95,"timeCalcuate":-1})"}},
         "timeCalcuate -1"},
        {"a score of the wrong type",
         {{"Stats", R"({"score":"35","moves":12,"timeElapse":95,"timeCalcuate":9})"}},
         "type must be number"},
        {"a truncated score record", {{"Stats", R"({"score":35,"mo)"}}, "parse error"},
        {"a truncated history", {{"MoveHistory", R"([{"from":6,"to":5,"cou)"}}, "parse error"},
        {"a card number out of range",
         {{"SaveHistory_CardSite_2", R"({"cards":[{"suit":1e20,"rank":1,"flip":true}]})"}},
         "not a 32-bit integer"},
        {"a pile record of the wrong type",
         {{"SaveHistory_CardSite_2", R"({"cards":"none"})"}},
         "type must be array"},
        {"a broken face-up run",
         {{"SaveHistory_CardAnchor_7", Record(7, Cards(0, 2, true))},
          {"SaveHistory_CardAnchor_8", Record(8, {})}},
         "column 1 has a face-up run broken at its card 2"},
        {"a face-down card on a face-up one",
         {{"SaveHistory_CardAnchor_7", Record(7, {{0, 1, true}, {0, 2, false}})},
          {"SaveHistory_CardAnchor_8", Record(8, {})}},
         "column 1 has a face-down card on a face-up one"},
        {"a foundation not from the ace",
         {{"SaveHistory_CardSite_0", Record(0, Cards(1, 2, true))},
          {"SaveHistory_CardAnchor_8", Record(8, {})}},
         "foundation 1 has not built up by suit from the ace at its card 1"},
        {"a face-up card in the stock",
         {{"SaveHistory_CardDeck", Record(6, Cards(10, 52, true))}},
         "the stock has a face-up card in the stock"},
        {"a face-down card in the waste",
         {{"SaveHistory_CardDraw", Record(5, Cards(7, 10, false))}},
         "the waste has a face-down card in the waste"},
        {"a stock card moved to a foundation",
         {{"SaveHistory_CardSite_0", Record(0, Cards(0, 1, true))},
          {"SaveHistory_CardAnchor_7", Record(7, {})},
          {"MoveHistory", history({{6, 0, 1, false, 0, false}})}},
         "moves 1 cards from the stock to foundation 1, which play never does"},
        {"more cards drawn than the waste holds",
         {{"MoveHistory", history({{6, 5, 4, false, 0, true}})}},
         "moves 4 cards to the waste, which holds 3"},
        {"a card moved onto a column that could not take it",
         {{"MoveHistory", history({{7, 8, 1, false, 0, false}})}},
         "column 2 could not have taken suit 0 rank 2"},
        {"a turn of a card the pile does not hold",
         {{"MoveHistory", history({{5, 7, 1, true, 0, false}})}},
         "turns up a card the waste does not hold"},
        {"the waste turned over onto a stock that was not empty",
         {{"MoveHistory", history({{5, 6, 42, false, 0, false}})}},
         "which play never does"},
        {"the oldest record does not fit",
         {{"MoveHistory", history({{6, 5, 1, false, 0, true}, drawThree})}},
         "history record 1 of 2 cannot be undone"},
        {"the history the game itself wrote", {{"MoveHistory", history({drawThree})}}, nullptr},
        {"a draw, then the waste turned over and drawn again",
         {{"SaveHistory_CardDraw", Record(5, Cards(7, 8, true))},
          {"SaveHistory_CardDeck", Record(6, Cards(8, 10))},
          {"SaveHistory_CardAnchor_7", Record(7, underFirst)},
          {"MoveHistory", history({drawThree, {5, 6, 3, false, 0, false}, {6, 5, 1, false, 0, true}})}},
         nullptr},
    };
    for (const auto& c : cases) {
        // Restores the sound game first, since a row may change several keys and the next one must
        // not inherit them.
        Game().Write(PILES);
        for (const auto& [key, text] : c.keys) {
            store.SetString(key, text);
        }
        LogCapture log;
        EXPECT_EQ(SavedGame::Read(PILES, true).has_value(), c.logged == nullptr) << c.what;
        if (c.logged) {
            // The prefix shows that the reason came from reading the saved game, and the text
            // after it which rule was broken.
            EXPECT_TRUE(log.Contains("====ex= saved game not restored: ")) << c.what;
            EXPECT_TRUE(log.Contains(c.logged)) << c.what << ": " << log.lines.back();
        }
    }
}

// The saved games the fuzzer starts from are games the check lets through, one key a line: a
// corpus of refused games would leave the fuzzer short of the paths that follow a good read.
TEST_F(SavedGameTest, TheFuzzCorpusHoldsGamesThatRestore) {
    const std::filesystem::path folder = std::filesystem::path(KLONDIKE_SOURCE_DIR) / "fuzz/corpus/savedgame";
    int games = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // Binary mode leaves the bytes of the records as they are, with no translation of line
        // ends.
        std::ifstream in(entry.path(), std::ios::binary);
        // The keys come from the code itself and not from the list above, so line n of a file goes
        // to the key that the game reads in place n.
        const std::vector<std::string> keys = SavedGame::Keys(PILES);
        std::string line;
        for (const std::string& key : keys) {
            std::getline(in, line);
            store.SetString(key, line);
        }
        LogCapture log;
        EXPECT_TRUE(SavedGame::Read(PILES, true).has_value())
            << entry.path().filename() << ": " << (log.lines.empty() ? "" : log.lines.back());
        ++games;
    }
    // An empty folder would pass the loop without a single check, so a minimum is asked for.
    EXPECT_GE(games, 3);
}

TEST_F(SavedGameTest, TheInitialLayoutEmptiesTheScoreRecordInItsOneFlushAndNeedsAFullPack) {
    // The stock takes cards 28 to 51, the 24 that the columns leave over.
    InitialLayout layout{Record(6, Cards(28, 52)), {}};
    // The step raises i first and then adds it to first, so the columns start at cards 0, 1, 3, 6,
    // 10, 15 and 21 and take 1 to 7 cards each. The last one ends with card 27, right before the
    // stock.
    for (int i = 0, first = 0; i < 7; first += ++i) {
        layout.columns.push_back(Record(7 + i, Cards(first, first + i + 1)));
    }
    // A complete saved game is in the store first, to see what the new layout does to it.
    Game().Write(PILES);
    store.ops.clear();
    layout.Write(PILES);
    EXPECT_EQ(KeysOf(store.ops),
              (std::vector<std::string>{"Stats", "CardDeck", "CardAnchor_7", "CardAnchor_8", "CardAnchor_9",
                                        "CardAnchor_10", "CardAnchor_11", "CardAnchor_12", "CardAnchor_13",
                                        "Flush"}));
    // The score record is the one key the layout and the saved game share. Emptying it is enough
    // to make the old game unreadable, although its piles are still stored.
    EXPECT_EQ(store.GetString("Stats", "x"), "");
    EXPECT_EQ(SavedGame::Read(PILES, true), std::nullopt) << "the game before the deal cannot come back";
    EXPECT_EQ(store.GetString("SaveHistory_CardDeck", ""), Game().stock) << "its other keys stay";

    const InitialLayout read = InitialLayout::Read(PILES);
    EXPECT_EQ(read.stock, layout.stock);
    EXPECT_EQ(read.columns, layout.columns);
    EXPECT_TRUE(read.IsFullPack(PILES));

    // Each row breaks the layout in one way: a missing record, 23 + 28 = 51 cards, card 1 in both
    // the first and the second column, and a record that is no pile.
    const struct {
        const char* key;
        std::string text;
        const char* logged;
    } broken[] = {
        {"CardAnchor_9", "", "no record under CardAnchor_9"},
        {"CardDeck", Record(6, Cards(29, 52)), "initial layout: 51 cards"},
        {"CardAnchor_7", Record(7, Cards(1, 2)), "appears twice"},
        {"CardAnchor_7", "[]", "====ex= initial layout: "},
    };
    for (const auto& b : broken) {
        layout.Write(PILES);
        store.SetString(b.key, b.text);
        LogCapture log;
        // Reading does not fail by itself; the records are judged only when IsFullPack is asked,
        // and that is also where a restart learns that it has to deal anew.
        EXPECT_FALSE(InitialLayout::Read(PILES).IsFullPack(PILES)) << b.key;
        EXPECT_TRUE(log.Contains(b.logged)) << b.key;
    }
}

TEST_F(SavedGameTest, TheDealMarkerAndTheWinCounterWaitForTheNextFlush) {
    EXPECT_FALSE(DealMarker::IsSet());
    DealMarker::Set(true);
    EXPECT_TRUE(DealMarker::IsSet());
    DealMarker::Set(false);
    EXPECT_FALSE(DealMarker::IsSet());
    // The log holds the two writes and no flush, so the marker reaches the disk with whatever is
    // flushed next.
    EXPECT_EQ(store.ops, (std::vector<std::string>{"DedlAnim=1", "DedlAnim=0"}));

    store.ops.clear();
    // The stored count climbs to 7 and stays there, so wins after the seventh change nothing. Only
    // the fifth win gives true; the sixth and later ones do not repeat it.
    const int counts[] = {1, 2, 3, 4, 5, 6, 7, 7, 7};
    for (int win = 1; win <= 9; ++win) {
        EXPECT_EQ(EarlyWinCounter::CountWin(), win == 5) << "win " << win;
        EXPECT_EQ(MyPlayerPrefs::GetInt(EarlyWinCounter::KEY, 0), counts[win - 1]) << "win " << win;
    }
    // Counting a win does not flush either, and leaves that to the next save.
    EXPECT_EQ(std::count(store.ops.begin(), store.ops.end(), "Flush"), 0);
}

// These checks need a real controller and its piles, which the plain store fixture above does not
// have.
class SavedGameTableTest : public TableTest {};

TEST_F(SavedGameTableTest, TheTableNamesItsPilesAndSavesEachPileAsItsOwnRecord) {
    EXPECT_EQ(TablePiles::Of(*gc), PILES);
    // The numbers are table indexes: 7 is the first column, 5 the waste and 1 the second
    // foundation. They come back below as columns[0], waste and foundations[1].
    Put(7, {{CardBase::Spades, 13, true}});
    Put(5, {{CardBase::Hearts, 2, true}});
    Put(1, {{CardBase::Hearts, 1, true}});
    gc->gameDateTime = {2024, 3, 5};
    gc->SaveHistory();
    // Only three cards: the game reads back while the full pack is not asked for.
    std::optional<SavedGame> saved = SavedGame::Read(PILES, false);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->columns[0], Record(7, {{CardBase::Spades, 13, true}}));
    EXPECT_EQ(saved->foundations[1], Record(1, {{CardBase::Hearts, 1, true}}));
    EXPECT_EQ(saved->waste, Record(5, {{CardBase::Hearts, 2, true}}));
    // An empty pile still gets a record with an empty card list. An empty text in its place would
    // make the whole game unreadable.
    EXPECT_EQ(saved->stock, Record(6, {}));
    // Month and day are stored without leading zeros.
    EXPECT_EQ(saved->date, "2024-3-5");
    EXPECT_EQ(saved->gameType, 0);
    // The same stored keys, asked for more strictly: the full-pack demand alone turns the result
    // around.
    EXPECT_EQ(SavedGame::Read(PILES, true), std::nullopt) << "three cards are not a pack";
}

} // namespace
} // namespace game::test
