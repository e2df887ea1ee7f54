// Locale names: the language and country a locale gives, the names refused, and which variable of
// the environment counts.
#include "engine/app/Locale.h"

#include "engine/app/CommandLine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace eng {
namespace {

// Covers how the program learns the player's language and country. ParseLocale turns a locale name
// into both, the --locale option refuses the same bad names but keeps a good one as text, and
// LocaleFromEnvironment picks which variable supplies the name. The environment belongs to the
// whole process, so the last test changes it through an object that puts the old values back.
TEST(LocaleTest, ALocaleNameGivesTheLanguageAndTheCountry) {
    // An encoding after the dot has no effect, nor has a modifier such as @euro, but @Hant selects
    // traditional Chinese. Without it the country decides: TW gives traditional, CN and SG
    // simplified. A hyphen works like an underscore, and C and POSIX count as American English. A
    // well-formed name in a language not known is still accepted, as Unknown with its country.
    struct Case {
        const char* name;
        const char* language;
        const char* country;
    } cases[] = {
        {"fi_FI.UTF-8", "Finnish", "FI"},
        {"zh_CN", "ChineseSimplified", "CN"},
        {"zh_TW.UTF-8", "ChineseTraditional", "TW"},
        {"zh_SG", "ChineseSimplified", "SG"},
        {"zh@Hant", "ChineseTraditional", ""},
        {"ja_JP", "Japanese", "JP"},
        {"C", "English", "US"},
        {"POSIX", "English", "US"},
        {"C.UTF-8", "English", "US"},
        {"en_PH.UTF-8", "English", "PH"}, // the start-up rule makes the country Filipino
        {"fil_PH", "Filipino", "PH"},
        {"ms_MY", "Malay", "MY"},
        {"pt_BR.utf8", "Portuguese", "BR"},
        {"de_AT@euro", "German", "AT"},
        {"ko-KR", "Korean", "KR"},
        {"fr", "French", ""},
        {"xx_YY", "Unknown", "YY"},
    };
    for (const Case& c : cases) {
        LocaleFacts facts;
        ASSERT_TRUE(ParseLocale(c.name, facts)) << c.name;
        EXPECT_EQ(facts.language, c.language) << c.name;
        EXPECT_EQ(facts.country, c.country) << c.name;
    }
}

TEST(LocaleTest, TextThatIsNoLocaleNameIsRefusedEverywhere) {
    for (const char* bad : {"", "f", "english_US", "fi_F1", "1i_FI", "_FI", "fi_FINL"}) {
        // Filled in beforehand to show that a refused name leaves the earlier language alone.
        LocaleFacts facts{"Japanese", "JP"};
        EXPECT_FALSE(ParseLocale(bad, facts)) << bad;
        EXPECT_EQ(facts.language, "Japanese") << bad;
        // The same text must also be turned away as a --locale value, so a bad name is reported
        // when the command line is read.
        CommandLine cl;
        std::string error;
        EXPECT_FALSE(ParseCommandLine({"--locale", bad}, cl, error)) << bad;
        EXPECT_NE(error.find("--locale"), std::string::npos) << error;
    }
    CommandLine cl;
    std::string error;
    ASSERT_TRUE(ParseCommandLine({"--locale", "ja_JP"}, cl, error)) << error;
    EXPECT_EQ(cl.locale, "ja_JP");
}

// Sets or clears one variable for the life of the object, restoring what was there.
class EnvironmentVariable {
  public:
    EnvironmentVariable(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name)) {
            // Copied into a string of its own, because setenv or unsetenv below may invalidate the
            // pointer that getenv returned.
            before = old;
        }
        // A null value removes the variable, which is not the same as setting it to an empty text.
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // An empty optional means that the variable did not exist and is removed again; one that
    // existed but was empty comes back as empty.
    ~EnvironmentVariable() { before ? setenv(name, before->c_str(), 1) : unsetenv(name); }

  private:
    // Only the pointer is kept, so the name must outlive the object. The string literals used here
    // do.
    const char* name;
    std::optional<std::string> before;
};

TEST(LocaleTest, LcAllWinsOverLcMessagesWhichWinsOverLang) {
    struct Case {
        const char *all, *messages, *lang, *want;
    } cases[] = {
        {"ja_JP", "fi_FI", "de_DE", "ja_JP"},
        {nullptr, "fi_FI", "de_DE", "fi_FI"},
        {"", "", "de_DE", "de_DE"}, // set but empty counts as unset
        {nullptr, nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        // All three are set or cleared for each case, so the settings of the machine running the
        // tests cannot leak in. They are restored at the end of every pass, before the next case
        // saves them again.
        EnvironmentVariable all("LC_ALL", c.all), messages("LC_MESSAGES", c.messages), lang("LANG", c.lang);
        EXPECT_EQ(LocaleFromEnvironment(), c.want);
    }
}

} // namespace
} // namespace eng
