// The log file: capped while a run writes to it, with one backup, and levels for the terminal.
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace eng {
namespace {
namespace fs = std::filesystem;

std::string Text(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(LogTest, TheFileStartsOverAtItsCapKeepingTheLinesBeforeAsTheOneBackup) {
    fs::path folder = fs::temp_directory_path() / ("klondike-log-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::path file = folder / "run.log";
    std::string error;
    ASSERT_TRUE(OpenLogFile(file, 100, error)) << error;
    SetLogQuiet(true);
    for (int i = 0; i < 12; ++i) {
        Log("line " + std::to_string(i) + " of twenty-four bytes"); // 28 or 29 bytes with its newline
    }
    SetLogQuiet(false);
    CloseLogFile();
    std::string now = Text(file), backup = Text(folder / "run.log.1");
    EXPECT_LE(now.size(), 100u);
    EXPECT_LE(backup.size(), 100u);
    EXPECT_NE(now.find("line 11 "), std::string::npos) << "the newest line is in the file";
    EXPECT_EQ(backup.find("line 0 "), std::string::npos) << "only one backup is kept";
    // Three lines fit a file: 0-2, 3-5, then 6-8 (the backup) and 9-11 (the file).
    EXPECT_EQ(backup.find("line 6 "), 0u);
    EXPECT_EQ(now.find("line 9 "), 0u);
    fs::remove_all(folder);
}

TEST(LogTest, AFolderThatCannotHoldTheFileIsReportedAndLoggingGoesOn) {
    std::string error;
    EXPECT_FALSE(OpenLogFile("/nonexistent-folder/run.log", 1000, error));
    EXPECT_FALSE(error.empty());
    SetLogQuiet(true);
    Log("still logged");
    SetLogQuiet(false);
}

} // namespace
} // namespace eng
