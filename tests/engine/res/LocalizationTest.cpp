// Tests of the localisation table and its CSV reader.
#include "engine/res/Localization.h"
#include "engine/core/Log.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

using test::LogCapture;

const char* const TABLE = "key,English,French,Chinese_Simplified\n"
                          "ok,OK,D'accord,确定\n"
                          "language,English,Français,简体中文\n"
                          "untranslated,Only English,,\n";

TEST(Localization, ReadsQuotedFieldsLineEndsAndTheByteOrderMark) {
    // The byte order mark must be dropped before the header is read, or the first column would not
    // be named exactly "key".
    const std::string csv = "\xEF\xBB\xBFkey,English,French\r\n"
                            "comma,\"a, b\",\"c, d\"\r\n"
                            "quote,\"say \"\"hi\"\"\",\"\"\"\"\r\n"
                            "multi,\"one\r\ntwo\",\"un\ndeux\"\r\n"
                            "loose,5\" screen,\"\"\r\n"
                            "last,end,fin"; // no line break at the end
    Localization loc;
    std::string error;
    ASSERT_TRUE(loc.Load(csv, &error)) << error;
    EXPECT_EQ(loc.KnownLanguages(), (std::vector<std::string>{"English", "French"}));
    struct Case {
        const char* key;
        const char* english;
        const char* french;
    };
    // Inside quotes a doubled quote stands for one, and CRLF becomes a single newline. A quote in
    // the middle of an unquoted field is plain text, as in the "loose" row, whose French cell is
    // quoted but empty and so reads as the English text.
    const Case cases[] = {
        {"comma", "a, b", "c, d"},
        {"quote", "say \"hi\"", "\""},
        {"multi", "one\ntwo", "un\ndeux"},
        {"loose", "5\" screen", "5\" screen"},
        {"last", "end", "fin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(loc.Get(c.key, "English"), c.english);
        EXPECT_EQ(loc.Get(c.key, "French"), c.french);
    }
}

TEST(Localization, LanguagesAndFallbacks) {
    Localization loc;
    EXPECT_EQ(loc.CurrentLanguage(), "");
    // With no table loaded there is nothing to look up, so the key itself comes back, as it does
    // later for an unknown key.
    EXPECT_EQ(loc.Get("ok"), "ok");
    ASSERT_TRUE(loc.Load(TABLE, nullptr));
    EXPECT_EQ(loc.KnownLanguages(), (std::vector<std::string>{"English", "French", "Chinese_Simplified"}));
    // The first language column becomes the current language, and it is also the one the fallbacks
    // read.
    EXPECT_EQ(loc.CurrentLanguage(), "English");

    EXPECT_TRUE(loc.SetLanguage("Chinese_Simplified"));
    EXPECT_EQ(loc.Get("ok"), "确定");
    EXPECT_EQ(loc.Get("untranslated"), "Only English"); // empty cell: the first language's text
    EXPECT_EQ(loc.Get("no such key"), "no such key");
    EXPECT_TRUE(loc.HasKey("ok"));
    EXPECT_FALSE(loc.HasKey("no such key"));

    // A refused name leaves the current language alone; names must match exactly, case included.
    EXPECT_FALSE(loc.SetLanguage("Klingon"));
    EXPECT_FALSE(loc.SetLanguage("french"));
    EXPECT_EQ(loc.CurrentLanguage(), "Chinese_Simplified");

    // Each language's own name, as the language list shows it.
    EXPECT_EQ(loc.Get("language", "French"), "Français");
    // Asking for a language the table does not have gives the first language's text, not the key.
    EXPECT_EQ(loc.Get("language", "Klingon"), "English");

    // A new table keeps the current language when it has it, else starts at its first.
    ASSERT_TRUE(loc.Load("key,French,Chinese_Simplified\nok,D'accord,好\n", nullptr));
    // Chinese was the third language and is now the second, so this shows that the choice is kept
    // by name and not by column number.
    EXPECT_EQ(loc.CurrentLanguage(), "Chinese_Simplified");
    EXPECT_EQ(loc.Get("ok"), "好");
    EXPECT_FALSE(loc.HasKey("language"));
    ASSERT_TRUE(loc.Load("key,German\nok,Gut\n", nullptr));
    EXPECT_EQ(loc.CurrentLanguage(), "German");
}

TEST(Localization, RowsOfTheWrongShape) {
    // The empty last header column adds no language, so three are known. An empty column between
    // two names is an error instead, as the malformed tables below show.
    const char* csv = "key,English,French,German,\n" // a trailing empty column
                      "short,Short\n"                // missing cells read as empty
                      "\n"
                      "long,a,b,c,d\n"        // one field too many: skipped
                      "padded,a,b,c,,\n"      // extra fields, all empty: fine
                      ",orphan,without,key\n" // no key: skipped
                      ",,,\n"                 // an empty row
                      "twice,first,premier,erst\n"
                      "twice,second,,zweite\n";
    // Must be in place before Load, which is when the odd rows are reported.
    LogCapture log;
    Localization loc;
    std::string error;
    ASSERT_TRUE(loc.Load(csv, &error)) << error;
    EXPECT_EQ(loc.KnownLanguages().size(), 3u);
    ASSERT_TRUE(loc.SetLanguage("French"));
    EXPECT_EQ(loc.Get("short"), "Short");
    EXPECT_FALSE(loc.HasKey("long"));
    EXPECT_EQ(loc.Get("padded"), "b");
    EXPECT_FALSE(loc.HasKey(""));
    // A repeated key replaces the whole earlier row. The cells are not merged, so "premier" is
    // gone and the empty French cell falls back to the new English text.
    EXPECT_EQ(loc.Get("twice"), "second"); // the later row, whose French cell is empty
    EXPECT_EQ(loc.Get("twice", "German"), "zweite");

    auto logged = [&](const std::string& text) {
        return std::any_of(log.lines.begin(), log.lines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(logged("line 4:"));  // the long row
    EXPECT_TRUE(logged("line 6:"));  // the row without a key
    EXPECT_TRUE(logged("line 9:"));  // the repeated key
    // The exact count is what proves the quiet rows quiet; the three searches above would not
    // notice an extra message.
    EXPECT_EQ(log.lines.size(), 3u); // short, padded and empty rows are quiet
}

TEST(Localization, MalformedTablesFailAndKeepThePreviousOne) {
    struct Case {
        std::string csv;
        std::string error;
    };
    const Case cases[] = {
        {"", "line 1: no header"},
        {"\xEF\xBB\xBF", "line 1: no header"},
        {"key,English\nok,\"never closed\n\nmore\n", "line 2: quoted field never closed"},
        {"key,English\nok,\"a\"b\n", "line 2: text after a closing quote"},
        {"id,English\nok,OK\n", "line 1: the first column must be \"key\""},
        {"key\nok\n", "line 1: no language columns"},
        {"key,English,,French\n", "line 1: column 3 names no language"},
        {"key,English,English\n", "line 1: language 'English' named twice"},
    };
    Localization loc;
    ASSERT_TRUE(loc.Load(TABLE, nullptr));
    // French is not the first language, so a failed load that reset the choice would be seen in
    // the checks below.
    ASSERT_TRUE(loc.SetLanguage("French"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.csv);
        std::string error;
        // Loading must not touch the table in use until the new text has been accepted whole. Each
        // row is tried on the same object, so damage done by one would also show in the next.
        EXPECT_FALSE(loc.Load(c.csv, &error));
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(loc.Load(c.csv, nullptr));
        EXPECT_EQ(loc.CurrentLanguage(), "French");
        EXPECT_EQ(loc.Get("ok"), "D'accord");
        EXPECT_EQ(loc.KnownLanguages().size(), 3u);
    }
}

} // namespace
} // namespace eng
