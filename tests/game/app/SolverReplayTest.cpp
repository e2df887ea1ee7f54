// The solver and the game play by the same rules: a real deal, solved, then won through the game's own
// touches, with the table checked against the solver's line after every move.
#include "game/table/KlondikeRules.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace game::test {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

struct Card {
    int suit, rank;
    bool up;
    bool operator==(const Card&) const = default;
};
using Table = std::array<std::vector<Card>, game::PileIndex::PILE_COUNT>;

// The deal file's suit codes: 0 spades, 1 hearts, 2 clubs, 3 diamonds.
int FileCode(int suit) {
    return suit == 2 ? 0 : suit == 1 ? 1 : suit == 3 ? 2 : 3;
}

Table FromDump(const json& dump) {
    Table t;
    for (std::size_t i = 0; i < Table().size(); ++i) {
        for (const auto& c : dump["piles"][i]["cards"]) {
            t[i].push_back({c["suit"], c["rank"], c["flip"]});
        }
    }
    return t;
}

std::string Capture(const std::string& cmd) {
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) {
            out.append(buf, n);
        }
        ::pclose(p);
    }
    return out;
}

class SolverReplayTest : public testing::Test {
  protected:
    SolverReplayTest() : dir(fs::temp_directory_path() / ("klondike-replay-" + std::to_string(::getpid()))) {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~SolverReplayTest() override { fs::remove_all(dir); }

    int Game(const std::string& script) const {
        std::ofstream(dir / "s.txt") << script;
        std::string cmd = std::string(KLONDIKE_BINARY_DIR) + "/klondike --headless --seed 11 --data-dir " +
                          (dir / "data").string() + " --script " + (dir / "s.txt").string() +
                          " > /dev/null 2> " + (dir / "err.txt").string();
        int raw = std::system(cmd.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    json Read(const std::string& name) const {
        std::ifstream in(dir / name);
        return json::parse(in);
    }
    fs::path dir;
};

TEST_F(SolverReplayTest, TheSolversWinningLineWinsTheGameThroughItsOwnTouches) {
    const std::string solver = std::string(KLONDIKE_BINARY_DIR) + "/tools/solver/klondike-solver";
    if (!fs::exists(solver)) {
        GTEST_SKIP() << "the solver is not built";
    }
    // The first launch deals the second line of the deal file; the stock comes from the shuffle.
    // The pause saves it, so that the second start, which plays the line, restores the same table.
    ASSERT_EQ(Game("wait 5\ndump " + (dir / "dealt.json").string() + "\npause\n"), 0);
    Table table = FromDump(Read("dealt.json"));
    std::ifstream ey(std::string(KLONDIKE_RES_DIR) + "/StreamingAssets/ey");
    std::string line;
    std::getline(ey, line);
    std::getline(ey, line);
    std::string stock;
    for (const Card& c : table[6]) {
        stock += std::to_string(FileCode(c.suit)) + "-" + std::to_string(c.rank) + " ";
    }
    std::string answer =
        Capture(solver + " solve --draw 1 --line \"" + line + "\" --stock \"" + stock + "\"");
    std::istringstream lines(answer);
    std::string head;
    std::getline(lines, head);
    ASSERT_NE(head.find("result=winnable"), std::string::npos) << answer;
    // The solver draws its stock orders through the game's own shuffle: for the game's seed it
    // solves the very table the game dealt (the answer's first line only differs in its time).
    auto movesOf = [](const std::string& text) { return text.substr(text.find('\n')); };
    EXPECT_EQ(movesOf(Capture(solver + " solve --draw 1 --line \"" + line + "\" --seed 11")),
              movesOf(answer));

    // Turn the line into touches, keeping our own plain copy of the table to know which card moves.
    std::string script = "wait 3.5\n";
    std::vector<Table> expected;
    int from, to, count, step = 0;
    while (lines >> from >> to >> count) {
        auto& src = table[static_cast<std::size_t>(from)];
        auto& dst = table[static_cast<std::size_t>(to)];
        if (from == game::PileIndex::deckIndex && to == game::PileIndex::drawIndex) {
            script += "tappile " + std::to_string(game::PileIndex::deckIndex) + "\n";
            for (int i = 0; i < count; ++i) {
                dst.push_back({src.front().suit, src.front().rank, true});
                src.erase(src.begin());
            }
        } else if (from == game::PileIndex::drawIndex && to == game::PileIndex::deckIndex) {
            script += "tappile " + std::to_string(game::PileIndex::deckIndex) + "\n";
            for (const Card& c : src) {
                dst.push_back({c.suit, c.rank, false});
            }
            src.clear();
        } else {
            ASSERT_GE(static_cast<int>(src.size()), count);
            const Card& moving = src[src.size() - static_cast<std::size_t>(count)];
            script += "dragcard " + std::to_string(moving.suit) + " " + std::to_string(moving.rank) + " " +
                      std::to_string(to) + "\n";
            dst.insert(dst.end(), src.end() - count, src.end());
            src.erase(src.end() - count, src.end());
            if (from >= 7 && !src.empty()) {
                src.back().up = true;
            }
        }
        script += "wait 0.35\ndump " + (dir / ("step" + std::to_string(step++) + ".json")).string() + "\n";
        expected.push_back(table);
    }
    ASSERT_EQ(Game(script), 0);
    int compared = 0;
    for (int i = 0; i < step; ++i, ++compared) {
        json dump = Read("step" + std::to_string(i) + ".json");
        if (dump["isWin"] == true && i + 1 < step) {
            break; // the game may finish by itself once the rest is mechanical
        }
        Table got = FromDump(dump);
        for (std::size_t p = 0; p < got.size(); ++p) {
            ASSERT_EQ(got[p], expected[static_cast<std::size_t>(i)][p])
                << "pile " << p << " after move " << i << " of the solver's line";
        }
    }
    EXPECT_EQ(Read("step" + std::to_string(step - 1) + ".json")["isWin"], true);
    EXPECT_GT(compared, step / 2) << "most of the line was played by hand, not by the automatic completion";
}

} // namespace
} // namespace game::test
