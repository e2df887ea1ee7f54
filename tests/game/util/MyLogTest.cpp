// Tests of the formatted log lines.
#include "game/util/MyLog.h"

#include "tests/game/GameTestFixture.h"

namespace game::test {
namespace {

// Compares whole log lines, which works because the test clock stands still until a test advances
// it and LogCapture gathers what is written.
class MyLogTest : public GameTest {};

TEST_F(MyLogTest, FormatPutsTheEngineClocksLocalTimeAndTheModuleInBrackets) {
    EXPECT_EQ(MyLog::Format("ads", "ready"), "[2024-03-02 09:05:03] [ads] ready");
    // The clock is read at each call, and every field keeps its two digits.
    clock->AdvanceMilliseconds((24 * 3600 + 15 * 3600 + 54 * 60 + 57) * 1000LL);
    // 09:05:03 plus 15:54:57 is 25:00:00, which with the extra 24 hours lands two days on at
    // 01:00:00.
    EXPECT_EQ(MyLog::Format("", "x"), "[2024-03-04 01:00:00] [] x");
}

TEST_F(MyLogTest, EachLevelWritesItsLineAndDebugWithoutModuleWritesNothing) {
    LogCapture log;
    MyLog::LogInfo("hello");
    MyLog::LogInfo("ads", "loaded");
    MyLog::LogDebug("dropped");
    MyLog::LogDebug("net", "kept");
    MyLog::LogWarning("careful");
    MyLog::LogWarning("ads", "late");
    // Info without a module gets a default name, a warning leaves the brackets empty, and debug is
    // dropped, so six calls give five lines.
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "[2024-03-02 09:05:03] [vesk] hello",
                             "[2024-03-02 09:05:03] [ads] loaded",
                             "[2024-03-02 09:05:03] [net] kept",
                             "Warning: [2024-03-02 09:05:03] [] careful",
                             "Warning: [2024-03-02 09:05:03] [ads] late",
                         }));
}

} // namespace
} // namespace game::test
