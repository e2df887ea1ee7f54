// Scenario tests' common ground: the real program run headless on a script in a folder of its own.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace game::test {

class ScenarioTest : public testing::Test {
  protected:
    ScenarioTest() {
        dir = std::filesystem::temp_directory_path() /
              ("klondike-scenario-" + std::to_string(::getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~ScenarioTest() override { std::filesystem::remove_all(dir); }

    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    nlohmann::json Read(const std::string& name) const {
        std::ifstream in(dir / name);
        return nlohmann::json::parse(in);
    }
    // Runs the game on a script; returns the exit status, with standard error in err.
    int Run(const std::string& script, std::string& err, const std::string& options = "") const {
        Write("s.txt", script);
        std::string cmd = std::string(KLONDIKE_BINARY_DIR) +
                          "/klondike --headless --seed 7 --clock 2024-03-05T10:00:00" + " --data-dir " +
                          (dir / "data").string() + " --script " + (dir / "s.txt").string() + options +
                          " 2> " + (dir / "err.txt").string();
        int raw = std::system(cmd.c_str());
        std::ifstream in(dir / "err.txt");
        std::stringstream ss;
        ss << in.rdbuf();
        err = ss.str();
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    // Every card face up; the ace of hearts on a column is the last move before automatic
    // completion: diamonds and clubs are on the foundations, hearts and spades in two columns.
    static nlohmann::json OneMoveFromCompletion() {
        nlohmann::json piles = nlohmann::json::array();
        for (int i = 0; i < 14; ++i) {
            piles.push_back({{"anchorIndex", i}, {"cards", nlohmann::json::array()}});
        }
        auto card = [](int s, int r) { return nlohmann::json{{"suit", s}, {"rank", r}, {"flip", true}}; };
        for (int r = 1; r <= 13; ++r) {
            piles[0]["cards"].push_back(card(0, r));
            piles[1]["cards"].push_back(card(3, r));
        }
        for (int r = 13; r >= 1; --r) {
            piles[7]["cards"].push_back(card(r % 2 ? 2 : 1, r));
            piles[9]["cards"].push_back(card(r % 2 ? 1 : 2, r));
        }
        return nlohmann::json{{"piles", piles}};
    }

    // The cards of a dump's piles as numbers (suit, rank and face), pile by pile: what a restored
    // table must match, whatever the positions of cards still moving.
    static std::vector<std::vector<int>> CardCodes(const nlohmann::json& dump) {
        std::vector<std::vector<int>> out;
        for (const auto& pile : dump["piles"]) {
            out.emplace_back();
            for (const auto& c : pile["cards"]) {
                out.back().push_back(c["suit"].get<int>() * 100 + c["rank"].get<int>() * 2 +
                                     c["flip"].get<bool>());
            }
        }
        return out;
    }

    std::filesystem::path dir;
};

} // namespace game::test
