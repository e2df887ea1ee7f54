// Tests of deal lines: the parse, its tolerances, and the lines that must give no deal.
#include "game/deals/CardSolvableRound.h"

#include "tests/game/GameTestFixture.h"

#include <stdexcept>

namespace game::test {
namespace {

// Each bar starts a new column, so the seven groups hold 1 to 7 cards, 28 in all. A token is file
// suit code, hyphen, rank: the opening "3-2" is the two of diamonds. The tests below derive their
// damaged lines from this one, so a change here must keep the pieces they search for.
const std::string EXAMPLE = "3-2 |0-11 2-7 |2-6 2-12 3-4 |0-10 3-12 0-9 1-13 |1-4 0-1 3-10 2-2 3-9 "
                            "|0-8 2-4 1-10 1-8 1-2 3-3 |1-12 2-5 2-3 1-7 0-5 3-13 0-4";

// Changes the first match only, and `from` must occur in the line: otherwise find gives npos and
// replace throws std::out_of_range.
std::string Replace(std::string line, const std::string& from, const std::string& to) {
    line.replace(line.find(from), from.size(), to);
    return line;
}

// These are table suits, numbered differently from the suit codes in a line: code 0 is spades,
// which is 2 here.
constexpr int DIAMONDS = 0, HEARTS = 1, SPADES = 2, CLUBS = 3;
using Column = std::vector<CardSolvableItem>;

TEST(CardSolvableRoundTest, TheExampleLineGivesOneColumnPerGroupBottomCardFirst) {
    LogCapture log;
    const CardSolvableRound round(EXAMPLE);
    ASSERT_EQ(round.cardList.size(), 7u);
    for (std::size_t k = 0; k < 7; ++k) {
        EXPECT_EQ(round.cardList[k].size(), k + 1);
    }
    EXPECT_EQ(round.cardList[0], (Column{{DIAMONDS, 2}}));
    EXPECT_EQ(round.cardList[1], (Column{{SPADES, 11}, {CLUBS, 7}}));
    EXPECT_EQ(round.cardList[2], (Column{{CLUBS, 6}, {CLUBS, 12}, {DIAMONDS, 4}}));
    // The fifth group reads "1-4 0-1 ...", so index 1 holds the token "0-1", the ace of spades.
    EXPECT_EQ(round.cardList[4][1], (CardSolvableItem{SPADES, 1}));
    EXPECT_EQ(round.cardList[6].back(), (CardSolvableItem{SPADES, 4}));
    EXPECT_TRUE(round.IsValid()) << round.Fault();
    EXPECT_TRUE(log.Contains("CardSolvableRound constructor line = '3-2 |0-11"));
}

TEST(CardSolvableRoundTest, LineEndsAndExtraSpacesChangeNothing) {
    LogCapture log;
    const CardSolvableRound expected(EXAMPLE);
    const std::string variants[] = {
        EXAMPLE + "\r",
        Replace(EXAMPLE, "0-11 2-7", "0-11  2-7"),
        Replace(EXAMPLE, "2-7 |", "2-7    |"),
        "  " + Replace(EXAMPLE, "|2-6", "| \t 2-6") + " \t",
        Replace(EXAMPLE, "1-13", "+1-13"),
        Replace(EXAMPLE, "1-13", "1-13-5"), // fields after the second are ignored
    };
    // The optional is asserted before it is dereferenced, since a variant that failed to parse
    // would have no cardList to compare.
    for (const std::string& line : variants) {
        const auto round = CardSolvableRound::TryParse(line);
        ASSERT_TRUE(round) << line;
        EXPECT_EQ(round->cardList, expected.cardList) << line;
    }
}

// The extra column is tolerated only past the seventh: an empty one among the first seven gives no
// deal, as a later test shows.
TEST(CardSolvableRoundTest, ATrailingBarAddsAnEmptyEighthColumnThatIsNotDealt) {
    LogCapture log;
    const auto round = CardSolvableRound::TryParse(EXAMPLE + " |\r");
    ASSERT_TRUE(round);
    ASSERT_EQ(round->cardList.size(), 8u);
    EXPECT_TRUE(round->cardList[7].empty());
}

TEST(CardSolvableRoundTest, FileSuitCodesMapToTableSuitsAndUnknownCodesToDiamonds) {
    // The last code is the lowest int, written as a subtraction because 2147483648 doesn't fit an
    // int and so can't simply be negated.
    const struct {
        int code, suit;
    } cases[] = {{0, SPADES},
                 {1, HEARTS},
                 {2, CLUBS},
                 {3, DIAMONDS},
                 {7, DIAMONDS},
                 {-1, DIAMONDS},
                 {-2147483647 - 1, DIAMONDS}};
    for (const auto& c : cases) {
        EXPECT_EQ(CardSolvableItem::TranslateKeswinSuit(c.code), c.suit) << c.code;
    }
    // The token constructor applies the same mapping, so an unknown code such as 7 yields a real
    // diamond instead of an error.
    EXPECT_EQ(CardSolvableItem("7-5"), (CardSolvableItem{DIAMONDS, 5}));
    EXPECT_EQ(CardSolvableItem("+0-13"), (CardSolvableItem{SPADES, 13}));
}

TEST(CardSolvableRoundTest, ATokenThatIsNotTwoIntegersThrows) {
    for (const char* token : {"3", "3-", "-3", "a-3", "3-x", "3-1.5", "3-99999999999", "3--4", "3-+"}) {
        // The braces matter: with parentheses the statement would declare a new variable called
        // token instead of building an item from the text.
        EXPECT_THROW(CardSolvableItem{token}, std::invalid_argument) << token;
    }
}

TEST(CardSolvableRoundTest, ALineThatCannotBeDealtGivesNoDeal) {
    // Some lines fail on a token, others parse but break the layout: putting "3-2" for "0-11"
    // repeats the card of column 0, and cutting at the last bar leaves six groups. Both kinds must
    // end in nullopt and a log entry.
    const struct {
        const char* what;
        std::string line;
    } cases[] = {
        {"bad token", Replace(EXAMPLE, "0-11", "0/11")},
        {"token without rank", Replace(EXAMPLE, "0-11", "0-")},
        {"card named twice", Replace(EXAMPLE, "0-11", "3-2")},
        {"card named twice in one column", Replace(EXAMPLE, "2-7", "0-11")},
        {"rank 14", Replace(EXAMPLE, "0-11", "0-14")},
        {"rank 0", Replace(EXAMPLE, "0-11", "0-0")},
        {"six groups", EXAMPLE.substr(0, EXAMPLE.rfind('|'))},
        {"an empty column", Replace(EXAMPLE, "2-6 2-12 3-4 ", "")},
        {"only a CR", "\r"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        // A capture per case, so that a message logged for an earlier line can't satisfy this
        // one's check.
        LogCapture log;
        EXPECT_EQ(CardSolvableRound::TryParse(c.line), std::nullopt) << c.what;
        EXPECT_TRUE(log.Contains("====ex=")) << c.what;
    }
}

TEST(CardSolvableRoundTest, ABadTokenAfterTheSeventhColumnStillSpoilsTheLine) {
    LogCapture log;
    // Unlike the empty eighth column above, this one holds text, and text there is still parsed.
    EXPECT_EQ(CardSolvableRound::TryParse(EXAMPLE + "|x"), std::nullopt);
}

// A damaged line of any length is named in the log by its first bytes and its length, never whole.
TEST(CardSolvableRoundTest, ALongDamagedLineIsLoggedAsABoundedExcerpt) {
    // The tail is a single token of 1,048,576 characters with no separator in it.
    const std::string line = EXAMPLE + "|" + std::string(1 << 20, 'x');
    LogCapture log;
    EXPECT_EQ(CardSolvableRound::TryParse(line), std::nullopt);
    // Without this check the loop below would pass even if nothing had been logged.
    ASSERT_FALSE(log.lines.empty());
    for (const std::string& logged : log.lines) {
        EXPECT_LT(logged.size(), 300u) << logged.substr(0, 300);
    }
    EXPECT_TRUE(log.Contains("(" + std::to_string(line.size()) + " bytes)"));
}

} // namespace
} // namespace game::test
