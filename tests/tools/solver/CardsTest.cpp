// Deal-file lines, card names and packs: the game's reading rules and their edge cases.
#include "tools/solver/Cards.h"
#include "tools/solver/Commands.h"

#include <gtest/gtest.h>

namespace solver {
namespace {

constexpr const char* EXAMPLE = "3-2 |0-11 2-7 |2-6 2-12 3-4 |0-10 3-12 0-9 1-13 |1-4 0-1 3-10 2-2 3-9 |"
                                "0-8 2-4 1-10 1-8 1-2 3-3 |1-12 2-5 2-3 1-7 0-5 3-13 0-4";

constexpr int DIAMONDS = 0, HEARTS = 1, SPADES = 2, CLUBS = 3;

TEST(CardsTest, ExampleLineNamesTheColumnsBottomFirst) {
    std::optional<Layout> layout = ParseLayoutLine(EXAMPLE);
    ASSERT_TRUE(layout);
    EXPECT_TRUE(IsStandardLayout(*layout));
    EXPECT_EQ(layout->columns[0], std::vector<Card>{MakeCard(DIAMONDS, 2)});
    EXPECT_EQ(layout->columns[1], (std::vector<Card>{MakeCard(SPADES, 11), MakeCard(CLUBS, 7)}));
    EXPECT_EQ(layout->columns[6].back(), MakeCard(SPADES, 4));
    EXPECT_EQ(ParseLayoutLine(FormatLayoutLine(*layout))->columns, layout->columns);
}

TEST(CardsTest, FileSuitCodes) {
    const std::pair<long long, int> cases[] = {{0, SPADES},   {1, HEARTS},    {2, CLUBS},    {3, DIAMONDS},
                                               {4, DIAMONDS}, {-1, DIAMONDS}, {99, DIAMONDS}};
    for (auto [code, suit] : cases) {
        EXPECT_EQ(SuitFromFileCode(code), suit) << code;
    }
    for (int suit = 0; suit < SUITS; ++suit) {
        EXPECT_EQ(SuitFromFileCode(FileCodeOfSuit(suit)), suit);
    }
}

TEST(CardsTest, LinesThatReadTheSame) {
    const std::string plain = "3-2|0-11 2-7|2-6|0-10|1-4|0-8|1-12";
    const std::string variants[] = {
        "3-2 |0-11  2-7 | 2-6|0-10|1-4|0-8|1-12",  // two spaces, space before and after '|'
        "3-2|0-11 2-7|2-6|0-10|1-4|0-8|1-12\r",    // CR before the LF
        "3-2|0-11 2-7|2-6|0-10|1-4|0-8|1-12|",     // a trailing '|' adds an ignored group
        "3-2|0-11 2-7|2-6|0-10|1-4|0-8|1-12|0-13", // so does any eighth group
        "3-2|0-11 +2-7|2-6|0-10|1-4|0-8|1-12",     // a sign on a field
        "3-2-5|0-11 2-7|2-6|0-10|1-4|0-8|1-12",    // fields after the second are ignored
        "7-2|0-11 2-7|2-6|0-10|1-4|0-8|1-12",      // any unknown suit code is diamonds
    };
    std::optional<Layout> expected = ParseLayoutLine(plain);
    ASSERT_TRUE(expected);
    for (const std::string& line : variants) {
        std::optional<Layout> layout = ParseLayoutLine(line);
        ASSERT_TRUE(layout) << line;
        EXPECT_EQ(layout->columns, expected->columns) << line;
    }
}

TEST(CardsTest, LinesThatCannotBeDealt) {
    const char* cases[] = {
        "3-2|0-11|2-6|0-10|1-4|0-8",          // six groups
        "\r",                                 // a lone CR is a line with one empty group
        "3-2|0-11|2-6|0-10|1-4|0-8|1-x",      // not a number
        "3-2|0-11|2-6|0-10|1-4|0-8|1",        // no '-'
        "3-2|0-11|2-6|0-10|1-4|0-8|1-",       // empty rank
        "3-2|0-11|2-6|0-10|1-4|0-8|1-0",      // rank below 1
        "3-2|0-11|2-6|0-10|1-4|0-8|1-14",     // rank above 13
        "3-2|0-11|2-6|0-10|1-4|0-8|3-2",      // the same card twice
        "3-2|0-11|2-6|0-10|1-4|0-8|1-1\t2-2", // a tab does not separate cards
    };
    for (const char* line : cases) {
        EXPECT_FALSE(ParseLayoutLine(line)) << line;
    }
    std::optional<Layout> shortColumn = ParseLayoutLine("3-2|0-11|2-6|0-10|1-4|0-8|1-12");
    ASSERT_TRUE(shortColumn);
    EXPECT_FALSE(IsStandardLayout(*shortColumn));
}

TEST(CardsTest, DealFileSplitsAtLineFeeds) {
    EXPECT_EQ(SplitDealFile("a\r\nb\r\n"), (std::vector<std::string>{"a\r", "b\r"}));
    EXPECT_EQ(SplitDealFile("a\n\nb"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(SplitDealFile("a\n\r\n"), (std::vector<std::string>{"a", "\r"}));
    EXPECT_TRUE(SplitDealFile("").empty());
}

TEST(CardsTest, CardNames) {
    const std::pair<const char*, int> cases[] = {
        {"Ah", MakeCard(HEARTS, 1)}, {"td", MakeCard(DIAMONDS, 10)}, {"10S", MakeCard(SPADES, 10)},
        {"Kc", MakeCard(CLUBS, 13)}, {"1-12", MakeCard(HEARTS, 12)}, {"3-1", MakeCard(DIAMONDS, 1)}};
    for (auto [text, card] : cases) {
        EXPECT_EQ(ParseCardName(text), std::optional<Card>(Card(card))) << text;
    }
    for (const char* bad : {"1h", "Ax", "h", "", "11s", "0-0"}) {
        EXPECT_FALSE(ParseCardName(bad)) << bad;
    }
    for (int c = 0; c < CARDS; ++c) {
        EXPECT_EQ(ParseCardName(CardName(Card(c))), std::optional<Card>(Card(c)));
        EXPECT_EQ(ParseCardName(FileToken(Card(c))), std::optional<Card>(Card(c)));
    }
}

TEST(CardsTest, PackIsDealtRowByRow) {
    std::vector<Card> pack = FullPack();
    std::optional<Table> table = TableFromPack(pack);
    ASSERT_TRUE(table);
    // Column 1 takes the 1st card, column 2 the 2nd and 8th, column 7 the 7th, 13th, 18th, 22nd,
    // 25th, 27th and 28th; the 29th tops the stock.
    EXPECT_EQ(table->columns[0], std::vector<Card>{pack[0]});
    EXPECT_EQ(table->columns[1], (std::vector<Card>{pack[1], pack[7]}));
    EXPECT_EQ(table->columns[6],
              (std::vector<Card>{pack[6], pack[12], pack[17], pack[21], pack[24], pack[26], pack[27]}));
    EXPECT_EQ(table->stock.front(), pack[28]);
    EXPECT_EQ(table->faceDown[6], 6);
    pack.pop_back();
    EXPECT_FALSE(TableFromPack(pack));
}

TEST(CardsTest, TableFromLayoutNeedsTheOtherCardsOnce) {
    Layout layout = *ParseLayoutLine(EXAMPLE);
    std::vector<Card> stock = CardsOutside(layout);
    ASSERT_EQ(stock.size(), 24u);
    EXPECT_TRUE(TableFromLayout(layout, stock));
    std::vector<Card> twice = stock;
    twice.back() = twice.front();
    EXPECT_FALSE(TableFromLayout(layout, twice));
    stock.pop_back();
    EXPECT_FALSE(TableFromLayout(layout, stock));
}

} // namespace
} // namespace solver
