// Scenario: the real program, headless, through its boot and game scenes, driven by a script.
#include "game/app/GameScene.h"
#include "game/table/KlondikeRules.h"
#include "tests/game/PileNames.h"
#include "tests/game/ScenarioFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace game::test {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// Runs the whole program from a script and judges it by the exit status, the error text, the
// dumped JSON and the screenshots. Most tests edit a copy of the table from Table(), write it to
// the scenario directory and name it in a setup command. Taps, waits and undo then play the game,
// and dump writes the state that the test reads back with Read. A dump shows one moment, so the
// script must wait for a move to finish before it.
class TableScenarioTest : public ScenarioTest {
  protected:
    // A small table: the ace of hearts on the first column over nothing, the two of hearts on the
    // third column over a face-down card, everything else in the stock.
    static json Table() {
        json piles = json::array();
        for (int i = 0; i < PileIndex::PILE_COUNT; ++i) {
            piles.push_back({{"anchorIndex", i}, {"cards", json::array()}});
        }
        auto card = [](int s, int r, bool f) { return json{{"suit", s}, {"rank", r}, {"flip", f}}; };
        piles[Column(0)]["cards"].push_back(card(1, 1, true));
        // Cards are listed bottom first, so the face-down nine goes in before the two that covers
        // it.
        piles[Column(2)]["cards"].push_back(card(2, 9, false));
        piles[Column(2)]["cards"].push_back(card(1, 2, true));
        for (int s = 0; s < KlondikeRules::SUIT_COUNT; ++s) {
            for (int r = KlondikeRules::ACE; r <= KlondikeRules::KING; ++r) {
                // Skips the three cards already placed, which leaves 52 - 3 = 49 for the stock;
                // setup refuses a table without the full pack.
                bool used = (s == 1 && (r == 1 || r == 2)) || (s == 2 && r == 9);
                if (!used) {
                    piles[STOCK]["cards"].push_back(card(s, r, false));
                }
            }
        }
        return json{{"piles", piles}};
    }
};

TEST_F(TableScenarioTest, SetupTapMovesAndUndoThroughTheRealScenes) {
    Write("table.json", Table().dump());
    std::string d = dir.string();
    std::string err;
    // The first wait lets the program boot and make its own deal before setup replaces it. The ace
    // is tapped before the two, since a foundation builds up from the ace.
    int status = Run("wait 5\n"
                     "setup " +
                         d +
                         "/table.json\n"
                         "wait 0.3\n"
                         "tapcard 1 1\n"
                         "wait 0.5\n"
                         "tapcard 1 2\n"
                         "wait 0.5\n"
                         "dump " +
                         d +
                         "/after.json\n"
                         "undo\n"
                         "wait 0.5\n"
                         "dump " +
                         d +
                         "/undone.json\n"
                         "screenshot " +
                         d + "/table.png\n",
                     err);
    ASSERT_EQ(status, 0) << err;

    json after = Read("after.json");
    ASSERT_EQ(after["piles"].size(), static_cast<std::size_t>(PileIndex::PILE_COUNT));
    EXPECT_EQ(after["piles"][Site(0)]["type"], "CardSite_0");
    EXPECT_EQ(after["piles"][Column(6)]["type"], "CardAnchor_13");
    ASSERT_EQ(after["piles"][Site(0)]["cards"].size(), 2u) << "both hearts went to the first foundation";
    EXPECT_EQ(after["piles"][Site(0)]["cards"][1]["rank"], 2);
    ASSERT_EQ(after["piles"][Column(2)]["cards"].size(), 1u);
    EXPECT_EQ(after["piles"][Column(2)]["cards"][0]["flip"], true) << "the uncovered card is turned up";
    // A card reaching a foundation earns 10 and the card turned up earns 5, which makes 25.
    EXPECT_EQ(after["score"], 10 + 10 + 5);
    EXPECT_EQ(after["moves"], 2);
    EXPECT_EQ(after["gameInit"], false);
    EXPECT_EQ(after["isWin"], false);
    EXPECT_EQ(after["gameDateTime"], "2024-3-5");
    ASSERT_EQ(after["history"].size(), 2u);
    // Pile 9 is Column(2) and pile 0 is Site(0). The record holds the turned card and the 15
    // points (10 + 5) of this move, and the undo has to reverse both: 25 - 15 = 10.
    EXPECT_EQ(after["history"][1],
              json::parse(R"({"from":9,"to":0,"count":1,"flip":true,"score":15,"reverse":false})"));

    json undone = Read("undone.json");
    EXPECT_EQ(undone["piles"][Site(0)]["cards"].size(), 1u);
    ASSERT_EQ(undone["piles"][Column(2)]["cards"].size(), 2u);
    EXPECT_EQ(undone["piles"][Column(2)]["cards"][0]["flip"], false);
    EXPECT_EQ(undone["piles"][Column(2)]["cards"][1]["rank"], 2);
    EXPECT_EQ(undone["score"], 10);
    // The undo counts as a move itself, so 2 becomes 3 and does not go back to 1.
    EXPECT_EQ(undone["moves"], 3);
    EXPECT_EQ(undone["history"].size(), 1u);
    // The card came home: it rests where the column lays it out.
    const json& back = undone["piles"][Column(2)]["cards"][1];
    const json& under = undone["piles"][Column(2)]["cards"][0];
    EXPECT_FLOAT_EQ(back["y"].get<float>(), under["y"].get<float>() - 15);
    EXPECT_TRUE(fs::exists(dir / "table.png"));
}

// A table file that does not hold the full pack once, or holds a table play cannot reach, is refused
// with status 2 and the rule it breaks, and nothing is laid out.
TEST_F(TableScenarioTest, SetupRefusesTablesThatBreakTheRules) {
    // The tables below start from the valid one and change one thing, so a refusal can be traced
    // to one rule.
    auto card = [](int s, int r, bool f) { return json{{"suit", s}, {"rank", r}, {"flip", f}}; };
    json twice = Table();
    twice["piles"][Column(0)]["cards"].push_back(card(3, 5, true)); // the five of clubs twice
    json partial = Table();
    partial["piles"][STOCK]["cards"].erase(0);
    json notFromTheAce = Table();
    notFromTheAce["piles"][Site(0)]["cards"].push_back(card(1, 2, true));
    // The two leaves its column as it goes to the foundation; left in both places it would break
    // the rule against duplicates as well.
    notFromTheAce["piles"][Column(2)]["cards"].erase(1);
    json brokenRun = Table();
    // The two of hearts on the ace of hearts has the same suit and a higher rank, so the run
    // breaks at its second card. The messages count columns and cards from 1.
    brokenRun["piles"][Column(0)]["cards"].push_back(card(1, 2, true));
    brokenRun["piles"][Column(2)]["cards"].erase(1);
    json faceUpStock = Table();
    faceUpStock["piles"][STOCK]["cards"][0]["flip"] = true;
    json hugeNumber = Table();
    // 1e20 is a valid JSON number far beyond the 32-bit range of about 2.1e9, so it must be
    // refused and not cut down to some rank.
    hugeNumber["piles"][Column(0)]["cards"][0]["rank"] = 1e20;
    const struct {
        const char* name;
        std::string text;
        const char* rule;
    } cases[] = {
        {"twice.json", twice.dump(), "appears twice"},
        {"partial.json", partial.dump(), "51 cards instead of the full pack of 52"},
        {"junk.json", "{\"piles\": 3", "not a table"},
        {"ace.json", notFromTheAce.dump(), "foundation 1 has not built up by suit from the ace"},
        {"run.json", brokenRun.dump(), "column 1 has a face-up run broken at its card 2"},
        {"stock.json", faceUpStock.dump(), "the stock has a face-up card in the stock"},
        {"huge.json", hugeNumber.dump(), "not a 32-bit integer"},
    };
    for (const auto& c : cases) {
        Write(c.name, c.text);
        std::string err;
        int status = Run("wait 5\nsetup " + (dir / c.name).string() + "\n", err);
        EXPECT_EQ(status, 2) << c.name;
        EXPECT_NE(err.find("line 2: setup"), std::string::npos) << err;
        EXPECT_NE(err.find("refused: "), std::string::npos) << err;
        EXPECT_NE(err.find(c.rule), std::string::npos) << err;
    }
}

// Loading completes at 2.5 + 1.2 = 3.7 s. The first dump, at 3.55 s, comes just before that; the
// second, at 5.05 s, comes 1.35 s after it, when the deal must be over.
TEST_F(TableScenarioTest, TheFirstLaunchDealsTheSecondLineAboutASecondAfterTheSplash) {
    std::string d = dir.string();
    std::string err;
    // The game scene starts at 2.5 s; its splash reports loading complete 1.2 s later.
    ASSERT_EQ(Run("wait 3.55\ndump " + d + "/before.json\nwait 1.5\ndump " + d + "/dealt.json\n", err), 0)
        << err;
    json before = Read("before.json");
    EXPECT_EQ(before["gameInit"], true) << "nothing is dealt before the splash is done";
    json dealt = Read("dealt.json");
    EXPECT_EQ(dealt["gameInit"], false);
    EXPECT_EQ(dealt["autoPlaying"], false);

    // The second line of the shipped deal file, in the file's own suit codes.
    std::ifstream ey(std::string(KLONDIKE_RES_DIR) + "/StreamingAssets/ey");
    std::string line;
    // Both reads go into the same string, so the first line is dropped and the second stays.
    std::getline(ey, line);
    std::getline(ey, line);
    std::vector<std::vector<std::pair<int, int>>> columns;
    // Turns the deal file's suit codes into the game's: 0 to 2, 1 to 1, 2 to 3, the rest to 0. A
    // token 2-5 becomes suit 3, rank 5.
    auto suitOf = [](int code) { return code == 0 ? 2 : code == 1 ? 1 : code == 2 ? 3 : 0; };
    std::stringstream groups(line);
    std::string group;
    while (std::getline(groups, group, '|')) {
        columns.emplace_back();
        std::stringstream tokens(group);
        std::string token;
        while (tokens >> token) {
            auto dash = token.find('-');
            columns.back().push_back(
                {suitOf(std::stoi(token.substr(0, dash))), std::stoi(token.substr(dash + 1))});
        }
    }
    ASSERT_GE(columns.size(), 7u);
    for (int k = 0; k < PileIndex::ANCHOR_COUNT; ++k) {
        const json& pile = dealt["piles"][Column(k)]["cards"];
        ASSERT_EQ(pile.size(), columns[static_cast<std::size_t>(k)].size()) << "column " << k;
        for (std::size_t i = 0; i < pile.size(); ++i) {
            EXPECT_EQ(pile[i]["suit"], columns[static_cast<std::size_t>(k)][i].first);
            EXPECT_EQ(pile[i]["rank"], columns[static_cast<std::size_t>(k)][i].second);
            EXPECT_EQ(pile[i]["flip"], i + 1 == pile.size()) << "only the top card is face up";
        }
    }
    // The columns take 1 + 2 + ... + 7 = 28 cards, which leaves 52 - 28 = 24.
    EXPECT_EQ(dealt["piles"][STOCK]["cards"].size(), 24u);
}

TEST_F(TableScenarioTest, TheOfferIsPressedAndTheGamePlaysItselfToTheWin) {
    // Every card face up: spades and hearts in two long runs, the rest on the foundations.
    json t = Table();
    for (auto& p : t["piles"]) {
        p["cards"] = json::array();
    }
    auto card = [](int s, int r, bool f) { return json{{"suit", s}, {"rank", r}, {"flip", f}}; };
    for (int r = 1; r <= 13; ++r) {
        t["piles"][Site(0)]["cards"].push_back(card(0, r, true));
        t["piles"][Site(1)]["cards"].push_back(card(3, r, true));
    }
    // Odd ranks of suit 2 and even ranks of suit 1 go to the first column, the others to the
    // third, so both run from king to ace in alternating colours. With the 26 cards on the
    // foundations this makes 52.
    for (int r = 13; r >= 1; --r) {
        t["piles"][Column(0)]["cards"].push_back(card(r % 2 ? 2 : 1, r, true));
        t["piles"][Column(2)]["cards"].push_back(card(r % 2 ? 1 : 2, r, true));
    }
    Write("table.json", t.dump());
    std::string d = dir.string();
    std::string err;
    // The tapped ace of hearts leaves 25 cards in the columns for the game to play by itself. The
    // wait of 6 s has to outlast them, since the dump must show autoplay finished.
    ASSERT_EQ(Run("wait 5\nsetup " + d + "/table.json\nwait 0.3\ntapcard 1 1\nautocomplete\nwait 6\ndump " +
                      d + "/won.json\nscreenshot " + d + "/won.png\n",
                  err),
              0)
        << err;
    json won = Read("won.json");
    EXPECT_EQ(won["isWin"], true);
    EXPECT_EQ(won["autoPlaying"], false);
    for (int k = 0; k < PileIndex::SITE_COUNT; ++k) {
        EXPECT_EQ(won["piles"][Site(k)]["cards"].size(), 13u) << "foundation " << k;
    }
}

TEST_F(TableScenarioTest, ADealInLandscapeEndsWithTheLandscapeCardAreaAndTheCardsOnItsHolders) {
    std::string err;
    // The orientation is changed first and a new game started through the menu afterwards, so this
    // deal begins in landscape. The last wait lets it finish before the dump.
    ASSERT_EQ(Run("wait 4\n"
                  "setting orientation 1\n"
                  "wait 1\n"
                  "tapbutton bottom/uiGameBtn\n"
                  "wait 1\n"
                  "tapbutton gameMenu/uiNewGameBtn\n"
                  "wait 4\n"
                  "dump " +
                      (dir / "t.json").string() + "\n",
                  err, " --size 1280x720"),
              0)
        << err;
    json t = Read("t.json");
    EXPECT_EQ(t["cardArea"], (json{{"left", 205}, {"right", -310}, {"bottom", -50}, {"top", -360}}));
    for (int k = 0; k < PileIndex::ANCHOR_COUNT; ++k) {
        SCOPED_TRACE(k);
        const json& cards = t["piles"][Column(k)]["cards"];
        ASSERT_EQ(cards.size(), static_cast<std::size_t>(k + 1));
        eng::Vec3 holder = LandscapeHolderPosition(Column(k));
        // The bottom card lies on the holder itself; the ones above it are fanned out, so they are
        // not compared.
        EXPECT_FLOAT_EQ(cards[0]["x"].get<float>(), holder.x);
        EXPECT_FLOAT_EQ(cards[0]["y"].get<float>(), holder.y);
    }
}

} // namespace
} // namespace game::test
