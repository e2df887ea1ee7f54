// Tests of the built-in script commands: bad arguments are refused before the program is touched.
#include "engine/app/BuiltinCommands.h"

#include "engine/app/App.h"

#include <gtest/gtest.h>

#include <string>

namespace eng {
namespace {

// Checks the built-in commands on a bare AppContext, at the two points where a script can be
// refused. Loading a script catches a wrong number of arguments and answers with the command's
// usage line. Values are judged when Step runs the command, which must then fail with the rule and
// the rejected text. Commands have to be registered before Load, since Load looks them up, and
// Step needs a loaded script.
struct BadLine {
    const char* line;
    const char* error;
};

// No engine or backend stands behind the run: a command that reached for them would crash.
TEST(BuiltinCommandsTest, BadArgumentsFailWithTheRuleBeforeTheProgramIsTouched) {
    // Several values sit just past a limit: 100000001 frames, and 63 or 8193 pixels. Others are
    // numbers that a lenient parser would let through, such as nan and 1e30. A bad size names both
    // values, even when just one of them is out of range.
    const BadLine cases[] = {
        {"wait -1", "line 1: wait wants seconds from 0 to 1000000, not '-1'"},
        {"wait soon", "line 1: wait wants seconds from 0 to 1000000, not 'soon'"},
        {"wait 1e30", "line 1: wait wants seconds from 0 to 1000000, not '1e30'"},
        {"frames -3", "line 1: frames wants a count from 0 to 100000000, not '-3'"},
        {"frames 1.5", "line 1: frames wants a count from 0 to 100000000, not '1.5'"},
        {"frames 100000001", "line 1: frames wants a count from 0 to 100000000, not '100000001'"},
        {"sleep 20000000", "line 1: sleep wants seconds from 0 to 10000000, not '20000000'"},
        {"cloudwait -1", "line 1: cloudwait wants seconds from 0 to 10000000, not '-1'"},
        {"cloudwait later", "line 1: cloudwait wants seconds from 0 to 10000000, not 'later'"},
        {"tap 1 y", "line 1: 'y' is not a number"},
        {"drag 0 0 1 nan", "line 1: 'nan' is not a number"},
        {"drag 0 0 1 1 -0.5", "line 1: drag wants seconds from 0 to 1000000, not '-0.5'"},
        {"drag 0 0 1 1 1e30", "line 1: drag wants seconds from 0 to 1000000, not '1e30'"},
        {"resize 63 800", "line 1: resize wants W and H in pixels, 64 to 8192, not '63' '800'"},
        {"resize 800 8193", "line 1: resize wants W and H in pixels, 64 to 8192, not '800' '8193'"},
    };
    for (const BadLine& c : cases) {
        // Each line gets a new context, so neither a script nor an error is left over from the
        // case before.
        AppContext app;
        RegisterBuiltinCommands(app.script);
        std::string error;
        // Loading must succeed here, because the argument counts are right and the values have not
        // been looked at yet.
        ASSERT_TRUE(app.script.Load(c.line, error)) << c.line << ": " << error;
        AppScriptRun run(app);
        // One step is enough: the bad command is the only line, so it runs and fails at once.
        EXPECT_EQ(app.script.Step(run, 1.0 / 60), Script::Status::Failed) << c.line;
        EXPECT_EQ(app.script.Error(), c.error) << c.line;
    }
}

TEST(BuiltinCommandsTest, ArgumentCountsAreCheckedWhenTheScriptLoads) {
    AppContext app;
    RegisterBuiltinCommands(app.script);
    std::string error;
    // Three arguments are too few for drag, which takes four and an optional fifth. The good first
    // line does not save the script, and the error counts lines from 1.
    EXPECT_FALSE(app.script.Load("wait 1\ndrag 1 2 3\n", error));
    EXPECT_EQ(error, "line 2: usage: drag X1 Y1 X2 Y2 [SECONDS]");
    // The same script object takes another Load after a refused one, and the error text is
    // replaced by the new one.
    EXPECT_FALSE(app.script.Load("quit now", error));
    EXPECT_EQ(error, "line 1: usage: quit");
}

} // namespace
} // namespace eng
