// Tests of the deal list: reading the file, the wrap rule, and the cases with no deal to give.
#include "game/deals/SolvableData.h"

#include "game/deals/Utils.h"
#include "tests/game/GameTestFixture.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

namespace game::test {
namespace {
namespace fs = std::filesystem;

// A standard layout of 28 distinct cards, different for each offset below 52.
std::string MakeLine(int offset) {
    std::string line;
    // Cards are numbered 0 to 51, and 28 consecutive numbers taken modulo 52 can't repeat. The
    // quotient by 13 is the file suit code and the remainder plus one the rank, so offset 0 gives
    // "0-1 |0-2 0-3 |0-4 ..." and ends with card 27, "2-2".
    int card = offset;
    for (int column = 0; column < 7; ++column) {
        line += column ? " |" : "";
        for (int i = 0; i <= column; ++i, ++card) {
            const int c = card % 52;
            line += (i ? " " : "") + std::to_string(c / 13) + "-" + std::to_string(c % 13 + 1);
        }
    }
    return line;
}

// The first card of column 0 names the line a record came from.
int OffsetOf(const CardSolvableRound& round) {
    const CardSolvableItem& first = round.cardList.at(0).at(0);
    // Turns the table suit back into the file code, the reverse of the parser's mapping. Offset 14
    // is written "1-2", read as the two of hearts, and comes back as 1 * 13 + 2 - 1 = 14.
    const int code = first.suit == 2 ? 0 : first.suit == 1 ? 1 : first.suit == 3 ? 2 : 3;
    return code * 13 + first.rank - 1;
}

class SolvableDataTest : public GameTest {
  protected:
    SolvableDataTest() {
        // The process id keeps test processes running at the same time out of each other's folder.
        // Leftovers under the same name are removed first, so a test that expects no file really
        // finds none.
        folder = fs::temp_directory_path() / ("klondike-deals-" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        engine->Device().streamingAssetsPath = folder;
    }
    ~SolvableDataTest() override { fs::remove_all(folder); }

    // Starts the list the way the game does and lets its loading routine run.
    SolvableData& Loaded(const std::string* fileText) {
        if (fileText) {
            // The stream is a temporary, closed at the end of this statement, so the text is on
            // disk before the list starts loading. Binary mode keeps the CR and LF bytes as given.
            std::ofstream(folder / "ey", std::ios::binary) << *fileText;
        }
        SolvableData& data = *SolvableData::Instance();
        engine->Frame(0.02);
        return data;
    }

    fs::path folder;
    LogCapture log;
};

TEST_F(SolvableDataTest, ReadsTheNonEmptyLinesOfTheFileInOrder) {
    const std::string text = MakeLine(0) + "\r\n" + MakeLine(1) + "\r\n\n" + MakeLine(2) + "\r\n";
    const SolvableData& data = Loaded(&text);
    ASSERT_EQ(data.roundList.size(), 3u);
    // Splitting leaves the CR on the stored line; it is the parser that ignores it when the round
    // is requested.
    EXPECT_EQ(data.roundList[1], MakeLine(1) + "\r");
    for (int i = 0; i < 3; ++i) {
        const auto round = data.GetRound(i);
        ASSERT_TRUE(round);
        EXPECT_EQ(round->cardList, CardSolvableRound(MakeLine(i)).cardList) << "CR LF reads as LF";
    }
    EXPECT_TRUE(log.Contains("easyFilePath : " + (folder / "ey").string()));
}

TEST_F(SolvableDataTest, SplitsAtLineFeedsOnly) {
    const struct {
        const char* text;
        std::vector<std::string> rounds;
    } cases[] = {
        {"", {}},
        {"\n\n", {}},
        {"a", {"a"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\n\r\nb", {"a\r", "\r", "b"}}, // a lone CR is a line, and one that gives no deal
        {"\na\n\n", {"a"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SolvableData::SplitRounds(c.text), c.rounds) << c.text;
    }
}

TEST_F(SolvableDataTest, AMissingFileLeavesNoDealToGive) {
    const SolvableData& data = Loaded(nullptr);
    EXPECT_TRUE(data.roundList.empty());
    // An empty list has no length to wrap an index around, so this case needs its own answer.
    EXPECT_EQ(data.GetRound(1), std::nullopt);
    EXPECT_EQ(data.GetRandomRound(), std::nullopt);
}

TEST_F(SolvableDataTest, IndexesPastTheEndWrapAround) {
    // The lines are put in by hand and no frame is run, so the wrap is tested without a file.
    SolvableData& data = *SolvableData::Instance();
    for (int i = 0; i < 10; ++i) {
        data.roundList.push_back(MakeLine(i));
    }
    const struct { int index, line; } cases[] = {{0, 0}, {1, 1}, {9, 9}, {10, 0}, {15, 5}, {366, 6}};
    for (const auto& c : cases) {
        const auto round = data.GetRound(c.index);
        ASSERT_TRUE(round) << c.index;
        EXPECT_EQ(OffsetOf(*round), c.line) << c.index;
    }
    // Negative indexes don't wrap: -1 is no deal, not the last line.
    EXPECT_EQ(data.GetRound(-1), std::nullopt);
}

TEST_F(SolvableDataTest, EachRequestGivesAFreshRecord) {
    SolvableData& data = *SolvableData::Instance();
    data.roundList = {MakeLine(0), MakeLine(1)};
    auto first = data.GetRound(1);
    ASSERT_TRUE(first);
    // If records were shared between requests, the second one would find column 0 empty.
    first->cardList[0].clear(); // the dealing consumes its record
    EXPECT_EQ(data.GetRound(1)->cardList[0].size(), 1u);
}

TEST_F(SolvableDataTest, ABadLineGivesNoDealAndTheOthersStillDo) {
    SolvableData& data = *SolvableData::Instance();
    // Bad lines keep their place in the list, so index 3 still means the fourth line.
    data.roundList = {MakeLine(0), "3-2 |0-x", MakeLine(0) + " 0-1", MakeLine(3)};
    EXPECT_TRUE(data.GetRound(0));
    EXPECT_EQ(data.GetRound(1), std::nullopt);
    EXPECT_EQ(data.GetRound(2), std::nullopt) << "the last card repeats the first one";
    EXPECT_TRUE(data.GetRound(3));
    EXPECT_TRUE(log.Contains("====ex="));
}

TEST_F(SolvableDataTest, RandomRoundsReachEveryLineTheFirstIncluded) {
    SolvableData& data = *SolvableData::Instance();
    for (int i = 0; i < 4; ++i) {
        // Offsets 0, 7, 14 and 21 stay below 52, so OffsetOf can tell the lines apart.
        data.roundList.push_back(MakeLine(i * 7));
    }
    Utils::Seed(2024);
    std::set<int> seen;
    // With four equally likely lines, the chance of missing a given one in 100 draws is 0.75 to
    // the power 100, below one in a billion.
    for (int draw = 0; draw < 100; ++draw) {
        const auto round = data.GetRandomRound();
        ASSERT_TRUE(round);
        seen.insert(OffsetOf(*round));
    }
    EXPECT_EQ(seen, (std::set<int>{0, 7, 14, 21}));
}

TEST_F(SolvableDataTest, TheShippedFileGivesAStandardDealForEveryDayOfTheYear) {
    // The path must change before Loaded creates the list. The null argument means no test file is
    // written.
    engine->Device().streamingAssetsPath = fs::path(KLONDIKE_SOURCE_DIR) / "assets" / "StreamingAssets";
    const SolvableData& data = Loaded(nullptr);
    // 366 lines cover a leap year without wrapping.
    ASSERT_GE(data.roundList.size(), 366u);
    for (std::size_t i = 0; i < data.roundList.size(); ++i) {
        const auto round = data.GetRound(static_cast<int>(i));
        ASSERT_TRUE(round) << "line " << i + 1;
        for (std::size_t k = 0; k < 7; ++k) {
            ASSERT_EQ(round->cardList[k].size(), k + 1) << "line " << i + 1 << ", column " << k;
        }
    }
}

} // namespace
} // namespace game::test
