// The shipped localisation table against what the language list and the text renderer need: a
// text for every key in every language, a flag for every language, the sign-in text's link
// markup, and no character the fonts cannot draw.
#include "game/screens/UILanguageItem.h"

#include "engine/res/Localization.h"
#include "engine/sdl/FontChain.h"
#include "engine/ui/Sprite.h"
#include "game/screens/UIConstantString.h"
#include "tests/game/TableFixture.h"

#include <fstream>
#include <sstream>

namespace game::test {
namespace {

// The table's cells as written, rows of fields (the table has no line breaks inside fields).
std::vector<std::vector<std::string>> Cells(const std::string& text) {
    // Walks each line once, with quoted telling whether a comma separates fields or belongs to the
    // text. For example, a,"b, ""c""" gives two fields: a, and b, "c".
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Starts with one empty field, so row.back() is valid from the first character and a line
        // without commas is one field.
        std::vector<std::string> row(1);
        bool quoted = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            char c = line[i];
            // Must come before the plain quote case: a doubled quote would otherwise toggle the
            // state twice and vanish from the text.
            if (c == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"') {
                row.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = !quoted;
            } else if (c == ',' && !quoted) {
                row.emplace_back();
            } else {
                row.back() += c;
            }
        }
        rows.push_back(row);
    }
    return rows;
}

// Returns empty text if the file cannot be opened; the row count check in the test below then
// fails.
std::string ShippedTable() {
    std::ifstream in(std::string(KLONDIKE_SOURCE_DIR) + "/assets/Localization/Localization.csv");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

using UILanguageItemTest = TableTest;

TEST_F(UILanguageItemTest, EveryKeyHasATextInEveryLanguageThatTheFontsDraw) {
    const std::string text = ShippedTable();
    auto rows = Cells(text);
    // Guards the access to rows[0] and stops early when the table was not read or is badly cut
    // short.
    ASSERT_GT(rows.size(), 40u);
    const std::vector<std::string>& header = rows[0];
    ASSERT_GE(header.size(), 13u) << "English and at least twelve more";
    eng::FontChain fonts(std::filesystem::path(KLONDIKE_RES_DIR) / "Fonts");
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const auto& row = rows[r];
        // A field's column tells its language, so each row must be as wide as the header. An
        // unquoted comma inside a text makes the row too long and is caught here, before header[l]
        // could run past the end.
        ASSERT_EQ(row.size(), header.size()) << "row " << r << " (" << row[0] << ")";
        // Column 0 holds the key and row 0 the language names, so both loops start at 1.
        for (std::size_t l = 1; l < row.size(); ++l) {
            SCOPED_TRACE(row[0] + " in " + header[l]);
            EXPECT_FALSE(row[l].empty());
            EXPECT_TRUE(fonts.Covers("regular", 24, row[l]) && fonts.Covers("bold", 24, row[l])) << row[l];
            if (row[0] == "login_userText") {
                std::size_t open = row[l].find("[url]"), close = row[l].find("[/url]");
                // The npos checks are needed beside the order: npos is the largest value, so a
                // missing closing tag would pass open < close.
                EXPECT_TRUE(open != std::string::npos && close != std::string::npos && open < close)
                    << row[l];
            }
        }
    }
}

TEST_F(UILanguageItemTest, EveryLanguageHasItsFlagAndARowInItsOwnName) {
    eng::Localization table;
    std::string error;
    ASSERT_TRUE(table.Load(ShippedTable(), &error)) << error;
    // The services now point at a local table, so the pointer is set back to null before the table
    // goes out of scope.
    engine->GetServices().localization = &table;
    for (const std::string& language : table.KnownLanguages()) {
        SCOPED_TRACE(language);
        EXPECT_TRUE(resources.FindSprite("Flag_" + language).Valid());
        UILanguageItem* item = UILanguageItem::Create(gc->uiRoot, language, 1);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->countryName(), language);
        // The language's name is looked up in that same language, so a player finds the row
        // whatever language is active.
        EXPECT_EQ(item->uiCountry->Text(), table.Get(UIConstantString::LANGUAGE, language));
        EXPECT_FALSE(item->uiSelectedGo->ActiveSelf());
    }
    EXPECT_EQ(UIConstantString::GetCountyLanguage("Japanese"), "日本語");
    EXPECT_EQ(UIConstantString::GetCountyLanguage("Klingon"), "Klingon")
        << "an unknown name is shown as it is";
    engine->GetServices().localization = nullptr;
}

} // namespace
} // namespace game::test
