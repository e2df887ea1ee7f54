// Tests of the command line: the options it takes and the values it refuses.
#include "engine/app/CommandLine.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

// Feeds argument lists straight to ParseCommandLine and looks at the filled CommandLine or at the
// error text. The program name is not part of the list. Accepted values are compared after
// conversion, such as a size split into width and height or a web address in its normal form. For
// refused ones the tests ask for false and a message that names the option, so whoever typed it
// can find the mistake.
TEST(CommandLineTest, GoodOptionsAreParsed) {
    CommandLine cl;
    std::string error;
    // The seed is the largest value that 64 bits can hold, and the date is a leap day that exists
    // in 2024.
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
    // Not given on the command line but worked out from the date: 29 February 2024 was a Thursday,
    // which is 4 when Sunday is 0.
    EXPECT_EQ(cl.clock->dayOfWeek, 4);

    CommandLine minimal;
    // Seconds may be left out of the clock, and -h is the short form of help. The seed stays
    // unset, so a caller can tell no seed from a seed of zero.
    ASSERT_TRUE(ParseCommandLine({"--clock", "2030-01-01T08:30", "-h"}, minimal, error));
    EXPECT_TRUE(minimal.help);
    EXPECT_EQ(minimal.clock->minute, 30);
    EXPECT_FALSE(minimal.seed.has_value());
}

TEST(CommandLineTest, BadValuesAreRefusedWithAMessage) {
    // Sizes fail on shape (720x, 720x1280x2, a capital X) and on range (32 is too small, 9000 too
    // large). 29 February is refused for 2023, which is no leap year, and the long seed does not
    // fit in 64 bits. An option with nothing after it and one followed by an empty text get
    // different messages.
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
    // A new CommandLine for each case, so nothing accepted earlier can hide a refusal.
    for (const Case& c : cases) {
        CommandLine cl;
        std::string error;
        EXPECT_FALSE(ParseCommandLine(c.args, cl, error)) << c.args.back();
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

TEST(CommandLineTest, CloudUrlTakesHttpsOrThisMachineOnly) {
    struct Case {
        const char* value;
        const char* kept; // nullptr: refused
    };
    const Case cases[] = {
        {"https://cloud.example.org", "https://cloud.example.org"},
        {"https://Cloud.Example.ORG:8443/", "https://cloud.example.org:8443"},
        {"http://127.0.0.1:5000", "http://127.0.0.1:5000"},
        {"http://127.0.0.1/", "http://127.0.0.1"},
        {"HTTP://LOCALHOST:80", "http://localhost:80"},
        {"http://[::1]:7000/", "http://[::1]:7000"},
        {"https://[2001:db8::1]", "https://[2001:db8::1]"},
        {"http://cloud.example.org", nullptr}, // plain http off this machine
        {"http://127.0.0.2:5000", nullptr},    // only the one loopback address
        {"http://localhost.example.org", nullptr},
        {"ftp://127.0.0.1", nullptr},
        {"https://user:pw@cloud.example.org", nullptr},
        {"https://cloud.example.org/api", nullptr},
        {"https://cloud.example.org?x=1", nullptr},
        {"https://cloud.example.org/#top", nullptr},
        {"https://cloud.example.org:0", nullptr},
        {"https://cloud.example.org:99999", nullptr},
        {"https://", nullptr},
        {"cloud.example.org", nullptr},
        {"https://cloud example.org", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        CommandLine cl;
        std::string error;
        bool ok = ParseCommandLine({"--cloud-url", c.value}, cl, error);
        // Asserted, not just expected, because the checks below depend on which of the two
        // outcomes it was.
        ASSERT_EQ(ok, c.kept != nullptr) << error;
        if (c.kept) {
            EXPECT_EQ(cl.cloudUrl, c.kept);
        } else {
            EXPECT_NE(error.find("--cloud-url"), std::string::npos) << error;
            // A refused address leaves the field empty, just as if the option had not been given.
            EXPECT_TRUE(cl.cloudUrl.empty());
        }
    }
    CommandLine none;
    std::string error;
    ASSERT_TRUE(ParseCommandLine({"--headless"}, none, error));
    EXPECT_TRUE(none.cloudUrl.empty());
}

} // namespace
} // namespace eng
