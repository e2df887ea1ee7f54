// The game in progress survives the program being killed: a real process, SIGKILL, a second start.
#include "tests/support/ParallelRuns.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace game::test {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// Runs the real program in child processes, ends it abruptly, starts it again on the same data and
// compares JSON dumps from before and after. Launch forks the game and Wait turns its end into a
// number; RunGame joins the two for scripts that end the program themselves, while the random test
// sends its signal between them. Both starts of a test share one Folder, which deletes its
// directory when it goes out of scope, so dumps must be read while it lives. Pass it by reference:
// a copy's destructor would remove the directory under the original.
struct Folder {
    explicit Folder(const std::string& name)
        : path(fs::temp_directory_path() / ("klondike-kill-" + std::to_string(::getpid()) + "-" + name)) {
        // A process id can be reused, so a directory left by an earlier run may have the same
        // name; its saved game must not leak into this one.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
    fs::path Write(const std::string& name, const std::string& text) const {
        std::ofstream(path / name, std::ios::binary) << text;
        return path / name;
    }
    fs::path path;
};

// Starts the game headless on a script; the child's output goes to a file.
pid_t Launch(const Folder& f, const fs::path& script, const std::string& seed) {
    // From here two processes run. The child redirects its own streams and becomes the game; if
    // that fails it leaves through _exit with 127, without running the test program's exit
    // handlers a second time. The parent gets the child's id back at once.
    pid_t pid = ::fork();
    if (pid == 0) {
        std::string exe = std::string(KLONDIKE_BINARY_DIR) + "/klondike";
        std::string data = (f.path / "data").string(), s = script.string(),
                    log = (f.path / "log.txt").string();
        // Opened for appending, so the log keeps the output of both starts in one folder, the
        // killed one first.
        std::freopen(log.c_str(), "a", stderr);
        std::freopen("/dev/null", "w", stdout);
        ::execl(exe.c_str(), exe.c_str(), "--headless", "--seed", seed.c_str(), "--clock",
                "2024-03-05T10:00:00", "--data-dir", data.c_str(), "--script", s.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

// Blocks until the child has ended and reaps it. A normal end gives the exit code, a signal gives
// 128 plus its number as in a shell: SIGKILL, 9, becomes 137.
int Wait(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int RunGame(const Folder& f, const std::string& script, const std::string& seed = "1") {
    return Wait(Launch(f, f.Write("run.txt", script), seed));
}

json Read(const fs::path& p) {
    std::ifstream in(p);
    return json::parse(in);
}

// Reduces a dump to suit, rank and face for each card, keeping pile and card order, so two dumps
// can be compared as tables whatever else differs in them.
json Cards(const json& dump) {
    json piles = json::array();
    for (const auto& p : dump["piles"]) {
        json cards = json::array();
        for (const auto& c : p["cards"]) {
            cards.push_back({c["suit"], c["rank"], c["flip"]});
        }
        piles.push_back(cards);
    }
    return piles;
}

TEST(SavedGameKillTest, AKilledGameComesBackWithItsTableScoreHistoryAndStoppedClock) {
    Folder f("pause");
    std::string d = f.path.string();
    // The status is not checked here because the script ends in kill, so the run cannot end with
    // 0. That before.json exists shows the script got as far as its dump.
    RunGame(f,
            "wait 5\n" // after the first launch's own deal
            "daily 2024-02-29\n"
            "wait 1.5\n"
            "tappile 6\nwait 0.4\ntappile 6\nwait 0.4\ntappile 6\nwait 0.4\nundo\nwait 1.2\n"
            "pause\n"
            "dump " +
                d +
                "/before.json\n"
                "kill\n");
    ASSERT_TRUE(fs::exists(f.path / "before.json"));
    ASSERT_EQ(RunGame(f, "wait 4\ndump " + d + "/after.json\nwait 2\ndump " + d + "/later.json\n"), 0);
    json before = Read(f.path / "before.json"), after = Read(f.path / "after.json");
    EXPECT_EQ(Cards(after), Cards(before));
    for (const char* key : {"score", "moves", "time", "history", "gameType", "gameDateTime"}) {
        EXPECT_EQ(after[key], before[key]) << key;
    }
    EXPECT_EQ(after["gameType"], 1);
    // The command takes 2024-02-29, but the game keeps the date without leading zeros.
    EXPECT_EQ(after["gameDateTime"], "2024-2-29");
    EXPECT_EQ(after["gameInit"], false);
    // This dump comes two seconds after the first one, and no move lies between them, so an
    // unchanged time means the clock is standing.
    EXPECT_EQ(Read(f.path / "later.json")["time"], before["time"]) << "the clock waits for the next move";
}

TEST(SavedGameKillTest, AGameKilledDuringItsDealIsReplayedFromTheLastDeal) {
    Folder f("deal");
    std::string d = f.path.string();
    // The dump is taken before the tap, and the second newgame gets just four frames before the
    // pause and the kill. The next start must therefore show the finished deal without the tap's
    // move, not the half-dealt table.
    RunGame(f, "wait 5\n"
               "newgame\n"
               "wait 1.5\n"
               "dump " +
                   d +
                   "/dealt.json\n"
                   "tappile 6\nwait 0.4\n"
                   "newgame\nframes 4\n"
                   "pause\n"
                   "kill\n");
    ASSERT_EQ(RunGame(f, "wait 3.5\ndump " + d + "/after.json\n"), 0);
    json dealt = Read(f.path / "dealt.json"), after = Read(f.path / "after.json");
    EXPECT_EQ(Cards(after), Cards(dealt)) << "the initial layout of the last finished deal";
    EXPECT_EQ(after["moves"], 0);
    EXPECT_EQ(after["history"].size(), 0u);
}

// Whatever moment the kill comes at, the next start shows a whole table or an empty one, and the
// monkey then finds every rule intact.
TEST(SavedGameKillTest, KillsAtRandomMomentsNeverBreakTheTable) {
    constexpr int RUNS = 100;
    // A fixed seed gives the same delays each time, from 150 to 1049 ms. They are drawn before the
    // runs start, so parallel runs share no generator.
    std::mt19937 rng(20241223);
    std::vector<int> delays;
    for (int i = 0; i < RUNS; ++i) {
        delays.push_back(150 + static_cast<int>(rng() % 900));
    }
    // One full run: start, kill, restart, check. It returns an empty string when all went well and
    // otherwise a text that names the run.
    auto one = [&](int i) -> std::string {
        Folder f("random-" + std::to_string(i));
        std::string d = f.path.string();
        // The monkey's count is far too large to be used up within the delay, so it is the signal
        // that ends the program.
        pid_t pid = Launch(f, f.Write("kill.txt", "wait 3\nmonkey 100000000 " + std::to_string(i) + "\n"),
                           std::to_string(i));
        std::this_thread::sleep_for(std::chrono::milliseconds(delays[static_cast<std::size_t>(i)]));
        ::kill(pid, SIGKILL);
        // The killed process must be gone before the next start opens the same data folder.
        Wait(pid);
        int status = RunGame(f, "wait 6\ndump " + d + "/after.json\nmonkey 150 " + std::to_string(i) + "\n");
        if (status != 0) {
            std::ifstream in(f.path / "log.txt");
            std::stringstream ss;
            ss << in.rdbuf();
            std::string log = ss.str();
            return "run " + std::to_string(i) + " after a kill at " +
                   std::to_string(delays[static_cast<std::size_t>(i)]) + " ms: status " +
                   std::to_string(status) + "\n" + log.substr(log.size() > 2000 ? log.size() - 2000 : 0);
        }
        json after = Read(f.path / "after.json");
        int cards = 0;
        for (const auto& p : after["piles"]) {
            cards += static_cast<int>(p["cards"].size());
        }
        // Either the whole pack is there or no card at all; a number between means that a
        // half-written table was restored.
        if (cards != 0 && cards != 52) {
            return "run " + std::to_string(i) + ": " + std::to_string(cards) + " cards on the table";
        }
        return {};
    };
    RunInParallel(RUNS, one);
}

} // namespace
} // namespace game::test
