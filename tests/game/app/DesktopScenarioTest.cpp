// Scenario: the program as a desktop program: a quiet terminal, the log file, the back key sending
// the window away and back, and output files that go only where a folder already is.
#include "tests/game/ScenarioFixture.h"

#include <string>
#include <vector>

namespace game::test {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// Plays short scripts through the real program and judges it by what it leaves behind: exit
// status, error text, the log under the data folder and the JSON dumps. A test hands its script to
// Run and then reads files below dir with LogText, Read and Count. Where a test calls Run twice,
// the second start works on the data folder the first one left, so the order of the two calls is
// the thing under test. The environment test builds its own command line, because a variable has
// to be set in front of it.
class DesktopScenarioTest : public ScenarioTest {
  protected:
    std::string File(const std::string& name) const { return (dir / name).string(); }
    std::string LogText(const std::string& name = "klondike.log") const {
        std::ifstream in(dir / "data" / name);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Counts occurrences of a substring, not whole lines. The search resumes one character after
    // the last hit, so the count tells a callback that came once from one that came twice, which a
    // plain find could not.
    static int Count(const std::string& text, const std::string& line) {
        int n = 0;
        for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
            ++n;
        }
        return n;
    }
    static std::vector<std::vector<int>> Cards(const json& dump) { return CardCodes(dump); }
};

TEST_F(DesktopScenarioTest, TheTerminalStaysQuietUnlessAskedWhileTheLogFileHoldsEveryLine) {
    struct Case {
        const char* options;
        bool linesOnTerminal;
    } cases[] = {{"", false}, {" --verbose", true}, {" -v", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        // Clearing the data folder gives each case an empty log and no saved game; otherwise lines
        // found in the log could come from the case before.
        fs::remove_all(dir / "data");
        std::string err;
        // The tap changes the table and Escape then saves and pauses, so the three lines looked
        // for below cover start-up, saving and stepping away.
        ASSERT_EQ(Run("wait 5\ntappile 6\nwait 1\nkey Escape\nwait 1\n", err, c.options), 0) << err;
        std::string log = LogText();
        for (const char* line : {"LoadScene 1 GameScene", "==SaveGameState==", "==pauseStatus==True"}) {
            EXPECT_NE(log.find(line), std::string::npos) << line;
            // Compares presence with the expected flag, so one check works both ways: the line
            // must be there with --verbose or -v and must be missing without them.
            EXPECT_EQ(err.find(line) != std::string::npos, c.linesOnTerminal) << line;
        }
        if (!c.linesOnTerminal) {
            EXPECT_EQ(err, "") << "a normal game shows no line but warnings";
        }
    }
}

TEST_F(DesktopScenarioTest, TheEnvironmentAsksForEveryLineAsVerboseDoes) {
    Write("env.txt", "wait 3\n");
    // The variable is set in front of the command and holds for that one child process, so other
    // runs in this test program stay quiet. The shell sends the error stream to a file, which is
    // read back below.
    std::string cmd = "KLONDIKE_VERBOSE=1 " + std::string(KLONDIKE_BINARY_DIR) +
                      "/klondike --headless --data-dir " + File("data") + " --script " + File("env.txt") +
                      " 2> " + File("env-err.txt");
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(dir / "env-err.txt");
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_NE(ss.str().find("LoadScene 1 GameScene"), std::string::npos);
}

TEST_F(DesktopScenarioTest, AFullLogFileBecomesTheBackupAndANewOneBegins) {
    fs::create_directories(dir / "data");
    // One mebibyte, 1,048,576 bytes, with a newline as its last byte so that the file ends on a
    // complete line.
    std::string old(1 << 20, 'x');
    old.back() = '\n';
    Write("data/klondike.log", old);
    Write("data/klondike.log.1", "the run before last\n");
    std::string err;
    ASSERT_EQ(Run("wait 3\n", err), 0) << err;
    // Comparing the whole text also proves that the earlier backup, the run before last, was
    // replaced and not appended to.
    EXPECT_EQ(LogText("klondike.log.1"), old) << "the full file is kept as the one backup";
    std::string fresh = LogText();
    EXPECT_NE(fresh.find("LoadScene 1 GameScene"), std::string::npos);
    EXPECT_LT(fresh.size(), old.size());
}

// The back key with nothing open saves, sends the window away (the pause callback, once) and the game
// plays no frames until it is back (the resume callback, once); the next start has the saved game.
TEST_F(DesktopScenarioTest, TheBackKeySavesGoesAwayAndComesBackWithOnePauseAndOneResume) {
    std::string err;
    // Escape has already sent the window away when minimize comes, and the second restore finds it
    // back already. Neither repeat may bring another callback, which is why both counts below are
    // exactly 1.
    ASSERT_EQ(Run("wait 5\ntappile 6\nwait 1\ndump " + File("before.json") +
                      "\nkey Escape\nwait 2\nminimize\nwait 1\ndump " + File("away.json") +
                      "\nrestore\nwait 1\nrestore\nwait 1\ndump " + File("back.json") + "\n",
                  err),
              0)
        << err;
    std::string log = LogText();
    EXPECT_EQ(Count(log, "==pauseStatus==True"), 1);
    EXPECT_EQ(Count(log, "==pauseStatus==False"), 1);
    // These are the places of the first occurrence, used to check the order save, pause, resume. A
    // missing line would give npos, the largest value, and could pass as late; the counts above
    // rule that out for the pause and resume lines.
    std::size_t saved = log.find("==SaveGameState=="), paused = log.find("==pauseStatus==True"),
                resumed = log.find("==pauseStatus==False");
    ASSERT_NE(saved, std::string::npos);
    EXPECT_LT(saved, paused);
    EXPECT_LT(paused, resumed);
    json before = Read("before.json"), away = Read("away.json"), back = Read("back.json");
    EXPECT_EQ(Cards(away), Cards(before));
    EXPECT_EQ(away["sounds"], before["sounds"]) << "no frame ran while away";
    EXPECT_EQ(Cards(back), Cards(before));
    ASSERT_EQ(Run("wait 5\ndump " + File("next.json") + "\n", err), 0) << err;
    EXPECT_EQ(Cards(Read("next.json")), Cards(before));
    // The one tap on pile 6 is the one move, and it must come back with the cards.
    EXPECT_EQ(Read("next.json")["moves"], 1);
}

// What a new player did: moves, N, R, a turn to landscape, the back key and closing the window (the
// pause a closing window sends). The next start shows the game again once the splash is done.
TEST_F(DesktopScenarioTest, AGameLeftByTheBackKeyInLandscapeAndClosedComesBackAtTheNextStart) {
    std::string err;
    ASSERT_EQ(Run("wait 5\ntappile 6\nwait 0.5\ntappile 6\nwait 0.5\nkey N\nwait 2\nkey R\nwait 0.5\n"
                  "tappile 6\nwait 0.5\nresize 1280 720\nwait 1\nkey Escape\nwait 0.5\ndump " +
                      File("left.json") + "\npause\n",
                  err),
              0)
        << err;
    ASSERT_EQ(Run("wait 4.5\ndump " + File("next.json") + "\n", err), 0) << err;
    // The move count is compared with the first run's own dump, not with a fixed number, since the
    // N and R keys come between the taps.
    json left = Read("left.json"), next = Read("next.json");
    EXPECT_FALSE(next["gameInit"]) << "restored before the splash has gone";
    EXPECT_EQ(Cards(next), Cards(left));
    EXPECT_EQ(next["moves"], left["moves"]);
}

TEST_F(DesktopScenarioTest, AnOutputFileIntoAMissingFolderIsAnErrorAndMakesNoFolder) {
    // One case names the picture on the command line and the other in the script. MISSING stands
    // in for a path that is known only once the test's folder exists.
    struct Case {
        const char* script;
        const char* options;
    } cases[] = {
        {"wait 1\n", " --screenshot MISSING/shot.png"},
        {"wait 5\nscreenshot MISSING/shot.png\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        std::string options = c.options, script = c.script;
        for (std::string* s : {&options, &script}) {
            // Swaps the seven letters of MISSING for the real path in whichever string has them;
            // the other string goes through unchanged.
            if (std::size_t at = s->find("MISSING"); at != std::string::npos) {
                s->replace(at, 7, File("missing"));
            }
        }
        std::string err;
        EXPECT_EQ(Run(script, err, options), 2);
        EXPECT_NE(err.find("does not exist"), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(dir / "missing"));
    }
}

} // namespace
} // namespace game::test
