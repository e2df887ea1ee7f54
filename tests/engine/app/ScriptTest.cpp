// Tests of scripts: checking before running, line numbers in errors, comments, and step ordering.
#include "engine/app/Script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace eng {
namespace {

using Trace = std::vector<std::string>;

// A script with a few commands of its own, recording in which step each "log" ran.
class ScriptTest : public ::testing::Test {
  protected:
    // The script holds the registered commands and the loaded lines, while the run is what each
    // command uses to ask for a wait, fail or quit. The test framework builds a new fixture for
    // each test, so no state carries over.
    Script script;
    ScriptRun run;
    Trace log;
    // A member and not a local of RunAll, because the log and settle commands read it to stamp
    // their entries and a test checks it after the run.
    int step = 0;

    // The two numbers in each registration are the fewest and the most arguments the command
    // takes. The commands that write to the log capture the fixture, which outlives the script it
    // owns.
    void SetUp() override {
        script.Register("log", {1, 1, "log WORD", [this](ScriptRun&, const std::vector<std::string>& a) {
                                    log.push_back(a[0] + "@" + std::to_string(step));
                                    return CommandResult::Done;
                                }});
        script.Register("wait", {1, 1, "wait SECONDS", [](ScriptRun& r, const std::vector<std::string>& a) {
                                     r.WaitSeconds(std::stod(a[0]));
                                     return CommandResult::Done;
                                 }});
        script.Register("frames", {1, 1, "frames N", [](ScriptRun& r, const std::vector<std::string>& a) {
                                       r.WaitFrames(std::stoi(a[0]));
                                       return CommandResult::Done;
                                   }});
        // Its arguments are ignored; all that matters here is that it gives up the rest of the
        // step, so the next line runs one frame later.
        script.Register("tap", {2, 2, "tap X Y", [](ScriptRun& r, const std::vector<std::string>&) {
                                    r.Yield();
                                    return CommandResult::Done;
                                }});
        script.Register("settle",
                        {0, 1, "settle [FRAMES]", [this](ScriptRun& r, const std::vector<std::string>&) {
                             log.push_back(std::string(r.FirstCall() ? "first" : "again") + "@" +
                                           std::to_string(step));
                             // Again keeps the script on this line, so the command is called a
                             // second time in the next step. FirstCall is false by then and it
                             // finishes.
                             return r.FirstCall() ? CommandResult::Again : CommandResult::Done;
                         }});
        script.Register("check", {1, 1, "check WORD", [](ScriptRun& r, const std::vector<std::string>& a) {
                                      if (a[0] != "ok") {
                                          r.Fail("expected ok, got " + a[0]);
                                          return CommandResult::Failed;
                                      }
                                      return CommandResult::Done;
                                  }});
        script.Register("quit", {0, 0, "quit", [](ScriptRun& r, const std::vector<std::string>&) {
                                     // A code other than zero, so the test can tell it was passed
                                     // on and is not just a default.
                                     r.Quit(3);
                                     return CommandResult::Done;
                                 }});
    }
    // Steps as the runner does, one frame of 1/60 s after each; returns the final status.
    Script::Status RunAll(int maxSteps = 1000) {
        Script::Status st = Script::Status::Running;
        // The break skips the increment, so step still holds the number of the step that ended the
        // script. The limit stops a script that never ends, and Running is returned in that case.
        for (step = 0; step < maxSteps; ++step) {
            st = script.Step(run, 1.0 / 60);
            if (st != Script::Status::Running) {
                break;
            }
        }
        return st;
    }
};

TEST_F(ScriptTest, BadLinesAreRejectedWithTheirNumberBeforeAnythingRuns) {
    using namespace std::literals;
    // The texts are string views because those with a NUL byte must keep what follows it. In "log
    // b", NUL, "c" the NUL is the sixth character, hence column 6. The case with \r\n line ends
    // shows that such a pair counts as one line end.
    struct Case {
        std::string_view text;
        const char* error;
    } cases[] = {
        {"log a\n\nfly 3\n", "line 3: unknown command 'fly'"},
        {"log a\nlog\n", "line 2: usage: log WORD"},
        {"# header\ntap 1 2 3\n", "line 2: usage: tap X Y"},
        {"log a\r\nlog b c\r\n", "line 2: usage: log WORD"},
        {"quit now", "line 1: usage: quit"},
        {"settle 1 2", "line 1: usage: settle [FRAMES]"},
        {"log a\nlog b\0c\n"sv, "line 2: a NUL byte at column 6"},
        {"\0"sv, "line 1: a NUL byte at column 1"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(script.Load(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
    // Several texts begin with a good log line, so an empty trace proves that Load checks the
    // whole text without running any of it.
    EXPECT_TRUE(log.empty());
}

TEST_F(ScriptTest, CommentsAndBlankLinesAreSkippedButCounted) {
    std::string error;
    // If the trailing comment were not cut off, log would be given too many words and the load
    // would fail.
    ASSERT_TRUE(
        script.Load("# a comment\n\n   \nlog a   # trailing words\n\t log  b\n#log c\ncheck bad\n", error))
        << error;
    EXPECT_EQ(RunAll(), Script::Status::Failed);
    EXPECT_EQ(log, (Trace{"a@0", "b@0"}));
    // An error raised while running carries a line number as well, and the comments and blank
    // lines before it are counted.
    EXPECT_EQ(script.Error(), "line 7: expected ok, got bad");
}

TEST_F(ScriptTest, CommandsRunInOrderUntilOneLetsFramesPass) {
    std::string error;
    // The last line has no line end and must still run. The settle line costs one frame, because
    // its first call asks to be called again.
    ASSERT_TRUE(
        script.Load("log a\nlog b\nwait 0.05\nlog c\nframes 2\nlog d\ntap 0 0\nlog e\nframes 0\nlog f\n"
                    "settle\nlog g\nwait 0\nlog h",
                    error))
        << error;
    EXPECT_EQ(RunAll(), Script::Status::Finished);
    // 0.05 s is three frames; two frames are two; a tap takes one; no wait takes none.
    EXPECT_EQ(log, (Trace{"a@0", "b@0", "c@3", "d@5", "e@6", "f@6", "first@6", "again@7", "g@7", "h@7"}));
}

TEST_F(ScriptTest, QuitEndsTheScriptWithItsCode) {
    std::string error;
    ASSERT_TRUE(script.Load("log a\nquit\nlog never\n", error));
    // Quitting counts as finishing, not failing, and the line after it is not reached.
    EXPECT_EQ(RunAll(), Script::Status::Finished);
    EXPECT_EQ(script.ExitCode(), 3);
    EXPECT_EQ(log, (Trace{"a@0"}));
}

TEST_F(ScriptTest, AnEmptyScriptFinishesAtOnce) {
    std::string error;
    ASSERT_TRUE(script.Load("", error));
    // An empty text is still a loaded script, which the program can tell apart from having no
    // script.
    EXPECT_TRUE(script.Loaded());
    EXPECT_EQ(RunAll(), Script::Status::Finished);
    // The very first step already reports the end, so no frame passes.
    EXPECT_EQ(step, 0);
}

} // namespace
} // namespace eng
