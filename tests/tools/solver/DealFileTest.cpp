// The shipped deal file: its shape, and a small sample of its lines solved against stock orders.
#include "tools/solver/Commands.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace solver {
namespace {

// Reads the deal file from the source tree and tests it twice: every line for its form, then a
// spread of lines by solving them with random stocks in both draw modes. The fixed seed and line
// choice keep the sample the same from run to run while the file is unchanged.
constexpr std::size_t MIN_LINES = 1000;
constexpr std::size_t SAMPLE_LINES = 20;
constexpr int SAMPLE_STOCKS = 10;
constexpr std::uint64_t SAMPLE_SEED = 31;

// Opened as binary so that a carriage return stays in the line, where the shape test looks for it.
std::vector<std::string> ShippedLines() {
    std::ifstream in(std::string(KLONDIKE_SOURCE_DIR) + "/assets/StreamingAssets/ey", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return SplitDealFile(text.str());
}

TEST(DealFileTest, EveryLineIsAStandardLayout) {
    std::vector<std::string> lines = ShippedLines();
    EXPECT_GE(lines.size(), MIN_LINES);
    std::set<std::string> distinct;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string error;
        std::optional<Layout> layout = ParseLayoutLine(lines[i], &error);
        ASSERT_TRUE(layout) << "line " << i << ": " << error;
        EXPECT_TRUE(IsStandardLayout(*layout)) << "line " << i;
        EXPECT_EQ(CardsOutside(*layout).size(), std::size_t(CARDS - LAYOUT_CARDS)) << "line " << i;
        EXPECT_EQ(lines[i].find_first_of("\r\t"), std::string::npos) << "line " << i;
        // Stored in its formatted form, so two spellings of one layout count as a duplicate.
        distinct.insert(FormatLayoutLine(*layout));
    }
    EXPECT_EQ(distinct.size(), lines.size());
}

TEST(DealFileTest, SampledLinesWinAgainstRandomStocks) {
    std::vector<std::string> lines = ShippedLines();
    ASSERT_GE(lines.size(), SAMPLE_LINES);
    std::vector<VerifyTally> tallies(SAMPLE_LINES);
    RunParallel(SAMPLE_LINES, 0, SolveLimits{}, [&](std::size_t i, Solver& solver) {
        std::size_t index = i * (lines.size() / SAMPLE_LINES);
        tallies[i] = VerifyLayout(*ParseLayoutLine(lines[index]), SAMPLE_STOCKS, SAMPLE_SEED, index, solver);
    });
    std::uint64_t won[2] = {}, unknown = 0;
    for (const VerifyTally& tally : tallies) {
        for (int mode = 0; mode < 2; ++mode) {
            won[mode] += tally.won[mode];
            unknown += tally.unknown[mode];
        }
    }
    // 20 lines with 10 stocks make 200 pairs: all must be won drawing one, at least 180 drawing
    // three, and at most 4 of the 400 solves may stay undecided.
    const std::uint64_t pairs = SAMPLE_LINES * SAMPLE_STOCKS;
    EXPECT_EQ(won[0], pairs) << "draw one";
    EXPECT_GE(won[1] * 100, pairs * 90) << "draw three";
    // At most one solve in a hundred, over both modes, may run out of budget.
    EXPECT_LE(unknown * 100, 2 * pairs);
}

} // namespace
} // namespace solver
