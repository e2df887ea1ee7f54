// Tests of the command line: the options it takes and the values it refuses.
#include "engine/app/CommandLine.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

TEST(CommandLineTest, GoodOptionsAreParsed) {
    CommandLine cl;
    std::string error;
    ASSERT_TRUE(ParseCommandLine({"--headless", "--data-dir", "d", "--script", "s.txt", "--screenshot",
                                  "x.png", "--size", "1280x720", "--seed", "18446744073709551615", "--clock",
                                  "2024-02-29T23:59:58"},
                                 cl, error))
        << error;
    EXPECT_TRUE(cl.headless);
    EXPECT_FALSE(cl.help);
    EXPECT_EQ(cl.dataDir, "d");
    EXPECT_EQ(cl.scriptFile, "s.txt");
    EXPECT_EQ(cl.screenshotFile, "x.png");
    EXPECT_EQ(cl.width, 1280);
    EXPECT_EQ(cl.height, 720);
    ASSERT_TRUE(cl.seed.has_value());
    EXPECT_EQ(*cl.seed, 18446744073709551615ull);
    ASSERT_TRUE(cl.clock.has_value());
    EXPECT_EQ(cl.clock->year, 2024);
    EXPECT_EQ(cl.clock->month, 2);
    EXPECT_EQ(cl.clock->day, 29);
    EXPECT_EQ(cl.clock->hour, 23);
    EXPECT_EQ(cl.clock->second, 58);
    EXPECT_EQ(cl.clock->dayOfWeek, 4);

    CommandLine minimal;
    ASSERT_TRUE(ParseCommandLine({"--clock", "2030-01-01T08:30", "-h"}, minimal, error));
    EXPECT_TRUE(minimal.help);
    EXPECT_EQ(minimal.clock->minute, 30);
    EXPECT_FALSE(minimal.seed.has_value());
}

TEST(CommandLineTest, BadValuesAreRefusedWithAMessage) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--size", "720"}, "--size"},
        {{"--size", "720x"}, "--size"},
        {{"--size", "x1280"}, "--size"},
        {{"--size", "720x1280x2"}, "--size"},
        {{"--size", "32x32"}, "--size"},
        {{"--size", "9000x1280"}, "--size"},
        {{"--size", "-720x1280"}, "--size"},
        {{"--size", "720X1280"}, "--size"},
        {{"--clock", "2024-13-01T00:00:00"}, "--clock"},
        {{"--clock", "2023-02-29T10:00:00"}, "--clock"},
        {{"--clock", "2024-01-01"}, "--clock"},
        {{"--clock", "2024-01-01T24:00:00"}, "--clock"},
        {{"--clock", "2024-01-01T10:00:00Z"}, "--clock"},
        {{"--clock", "yesterday"}, "--clock"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "12a"}, "--seed"},
        {{"--seed", ""}, "--seed"},
        {{"--seed", "99999999999999999999"}, "--seed"},
        {{"--seed"}, "--seed needs a value"},
        {{"--headless", "--script"}, "--script needs a value"},
        {{"--fullscreen"}, "unknown option '--fullscreen'"},
        {{"--data-dir", ""}, "--data-dir wants a value, not an empty text"},
        {{"--script", ""}, "--script wants a value, not an empty text"},
        {{"--screenshot", ""}, "--screenshot wants a value, not an empty text"},
    };
    for (const Case& c : cases) {
        CommandLine cl;
        std::string error;
        EXPECT_FALSE(ParseCommandLine(c.args, cl, error)) << c.args.back();
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

} // namespace
} // namespace eng
