// A daily win survives a kill at any moment whole or not at all: the real program, SIGKILL while it
// records the win, and a second start that reads the store.
#include "tests/support/ParallelRuns.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <random>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace game::test {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// Every card on its foundation but the king of diamonds, which lies on the first column: tapping
// it wins the game.
json OneMoveFromTheWin() {
    json piles = json::array();
    for (int i = 0; i < 14; ++i) {
        piles.push_back({{"anchorIndex", i}, {"cards", json::array()}});
    }
    for (int s = 0; s < 4; ++s) {
        for (int r = 1; r <= 13; ++r) {
            piles[s == 0 && r == 13 ? 7 : s]["cards"].push_back({{"suit", s}, {"rank", r}, {"flip", true}});
        }
    }
    return {{"piles", piles}};
}

// One run's folder: the table, the scripts, the store and the program's log.
class KillRun {
  public:
    explicit KillRun(int i)
        : path(fs::temp_directory_path() /
               ("klondike-winkill-" + std::to_string(::getpid()) + "-" + std::to_string(i))) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~KillRun() { fs::remove_all(path); }

    // The program on a script, its standard error appended to the log; returns the child.
    pid_t Start(const std::string& script) const {
        std::ofstream(path / "script.txt", std::ios::binary) << script;
        posix_spawn_file_actions_t io;
        posix_spawn_file_actions_init(&io);
        posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&io, 2, (path / "log.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0644);
        std::string exe = std::string(KLONDIKE_BINARY_DIR) + "/klondike", data = (path / "data").string(),
                    s = (path / "script.txt").string();
        const char* argv[] = {
            exe.c_str(),  "--headless", "--seed",   "3",       "--clock", "2024-03-05T10:00:00",
            "--data-dir", data.c_str(), "--script", s.c_str(), nullptr};
        pid_t pid = -1;
        posix_spawn(&pid, exe.c_str(), &io, nullptr, const_cast<char* const*>(argv), environ);
        posix_spawn_file_actions_destroy(&io);
        return pid;
    }
    // Waits until the game's log file holds marker (at most about 30 s of real time).
    bool AwaitLog(const std::string& marker) const {
        for (int i = 0; i < 300000; ++i) {
            std::ifstream in(path / "data" / "klondike.log");
            std::stringstream ss;
            ss << in.rdbuf();
            if (ss.str().find(marker) != std::string::npos) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return false;
    }
    static int Finish(pid_t pid) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    fs::path path;
};

// How much of the win a store holds: -1 none of it, 1 all of it, 0 a part (the fault).
int WinInStore(const json& store, bool& savedGame) {
    auto parsed = [&](const char* key) {
        return store[key].is_string() ? json::parse(store[key].get<std::string>()) : json();
    };
    savedGame = store["SaveHistory_GameType"].is_string() &&
                !store["SaveHistory_GameType"].get<std::string>().empty();
    json stats = parsed("draw1ModelStats"), games = parsed("scoreDataList"), month = parsed("2024_3"),
         crowns = parsed("allTimeCrown"), window = parsed("day7Status");
    const bool parts[] = {
        stats.is_object() && stats["gameWon"] == 1,
        games.is_array() && games.size() == 1,
        month.is_array() && month.size() == 31 && month[3].get<int>() > 0,
        crowns == 1,
        window.is_array() && !window.empty() && window[0]["score"].get<int>() > 0,
        !savedGame,
    };
    int held = 0;
    for (bool p : parts) {
        held += p;
    }
    return held == 0 ? -1 : held == static_cast<int>(std::size(parts)) ? 1 : 0;
}

TEST(UIGameWinKillTest, AKilledWinIsInEveryRecordWithTheSavedGameGoneOrInNoneWithTheSavedGameKept) {
    constexpr int RUNS = 100;
    std::mt19937 rng(20241225);
    struct Plan {
        const char* marker; // the moment in the log the delay counts from
        int micros;
    };
    std::vector<Plan> plans;
    for (int i = 0; i < RUNS; ++i) {
        // Mostly within the few milliseconds after the win begins, when its records are written.
        int r = static_cast<int>(rng() % 1000);
        plans.push_back(i % 4 == 0 ? Plan{"pop card =", r * 20}
                                   : Plan{"==GameWin==", i % 4 == 1 ? r * 3 : r * 30});
    }
    std::atomic<int> whole{0}, none{0};
    auto one = [&](int i) -> std::string {
        KillRun run(i);
        std::string table = (run.path / "table.json").string();
        std::ofstream(table, std::ios::binary) << OneMoveFromTheWin().dump();
        pid_t pid =
            run.Start("wait 5\nsetup " + table +
                      " daily 2024-03-04\nwait 0.3\npause\nwait 0.2\ntapcard 0 13\n" + "wait 3\nquit\n");
        const Plan& plan = plans[static_cast<std::size_t>(i)];
        bool seen = run.AwaitLog(plan.marker);
        std::this_thread::sleep_for(std::chrono::microseconds(plan.micros));
        ::kill(pid, SIGKILL);
        KillRun::Finish(pid);
        if (!seen) {
            return "run " + std::to_string(i) + ": the log never showed '" + plan.marker + "'";
        }
        std::string store = (run.path / "store.json").string();
        int status =
            KillRun::Finish(run.Start("frames 1\ndumpstore " + store +
                                      " SaveHistory_GameType draw1ModelStats scoreDataList day7Status "
                                      "2024_3 allTimeCrown\nquit\n"));
        if (status != 0) {
            return "run " + std::to_string(i) + ": the second start ended with status " +
                   std::to_string(status);
        }
        std::ifstream in(store);
        json stored = json::parse(in);
        bool saved = false;
        int held = WinInStore(stored, saved);
        if (held == 0 || (held < 0 && !saved)) {
            return "run " + std::to_string(i) + " (kill " + std::to_string(plan.micros) + " us after '" +
                   plan.marker + "'): " + stored.dump();
        }
        ++(held > 0 ? whole : none);
        return {};
    };
    RunInParallel(RUNS, one);
    // Both ends must have been reached, or the kills missed the win.
    EXPECT_GT(whole.load(), 0);
    EXPECT_GT(none.load(), 0);
    std::printf("kills after the whole win: %d, before any of it: %d\n", whole.load(), none.load());
}

} // namespace
} // namespace game::test
