// The game's language: picked from the device's locale at start, unless the player chose one in the
// language list, which stores it, relabels everything at once and holds it across restarts.
#include "game/screens/UISelectLanguage.h"

#include "engine/res/Localization.h"
#include "game/settings/GameSetting.h"
#include "tests/game/ScenarioFixture.h"
#include "tests/game/TableFixture.h"

#include <fstream>

namespace game::test {
namespace {
using json = nlohmann::json;

// Starts the program under different locales and compares its labels with the texts of the same
// Localization.csv, which the fixture loads for itself, so the expected words follow the table. A
// restart is a second run over the same data folder; deleting that folder brings back a first
// start. Scripts open the options screen, and from there the language list, and dump labels, flags
// and the stored language. The last test works inside the test process, with a small table plugged
// into the engine, to reach picks that no tap can make.
const char* OPEN_OPTIONS = "wait 3\nnewgame\nwait 3\ntapbutton bottom/uiOptionBtn\nwait 1\n";

class UISelectLanguageTest : public ScenarioTest {
  protected:
    // EXPECT_ is used because the ASSERT_ macros return from the function, which a constructor
    // does not allow. A failed load is recorded and the test body still runs.
    UISelectLanguageTest() {
        std::ifstream in(std::string(KLONDIKE_SOURCE_DIR) + "/assets/Localization/Localization.csv");
        std::stringstream ss;
        ss << in.rdbuf();
        std::string error;
        EXPECT_TRUE(table.Load(ss.str(), &error)) << error;
    }
    std::string File(const std::string& name) const { return (dir / name).string(); }
    // An empty locale leaves the --locale option out altogether; it is not passed as an empty
    // value.
    int RunIn(const std::string& locale, const std::string& script, std::string& err) const {
        return Run(script, err,
                   (locale.empty() ? "" : " --locale " + locale) + " --size 720x1280 > /dev/null");
    }
    // Gives an empty string when there is no log file.
    std::string LogText() const {
        std::ifstream in(dir / "data" / "klondike.log");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    eng::Localization table;
};

TEST_F(UISelectLanguageTest, WithNothingStoredTheLocalePicksTheLanguage) {
    // The region can decide as well as the language: zh_CN and zh_TW give two kinds of Chinese,
    // and en_PH gives Filipino although its language code is English. An encoding such as .UTF-8
    // does not disturb the match. C, POSIX, an unknown code and no locale at all end in English.
    struct Case {
        const char* locale;
        const char* language;
    } cases[] = {
        {"fi_FI.UTF-8", "Finnish"},
        {"zh_CN", "ChineseSimplified"},
        {"zh_TW", "ChineseTraditional"},
        {"ja_JP", "Japanese"},
        {"C", "English"},
        {"POSIX", "English"},
        {"en_PH", "Filipino"},
        {"ms_MY", "Malay"},
        {"de_DE", "German"},
        {"ko_KR", "Korean"},
        {"xx_YY", "English"},
        {"", "English"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        std::filesystem::remove_all(dir / "data");
        std::string err;
        ASSERT_EQ(RunIn(c.locale,
                        std::string(OPEN_OPTIONS) + "dumpui " + File("a.json") + "\ndumpstore " +
                            File("s.json") + " language\n",
                        err),
                  0)
            << err;
        EXPECT_EQ(Read("a.json")["screens"]["options"]["labels"]["uiTitle"],
                  table.Get("OPTIONS", c.language));
        EXPECT_EQ(Read("a.json")["screens"]["options"]["labels"]["uiLanguageName"],
                  table.Get("language", c.language));
        json stored = Read("s.json")["language"];
        // A stored language beats the locale, so storing the automatic pick would tie the game to
        // the locale of its first start.
        EXPECT_TRUE(stored.is_null() || stored == "") << "the picked language is not stored: " << stored;
    }
}

TEST_F(UISelectLanguageTest, AStoredLanguageWinsOverTheLocale) {
    std::string err;
    // The value is stored in one run and looked for in the next, under the same locale, so only
    // the store can account for the German title.
    ASSERT_EQ(RunIn("ja_JP", "wait 3\nsetstore language text German\n", err), 0) << err;
    ASSERT_EQ(RunIn("ja_JP", std::string(OPEN_OPTIONS) + "dumpui " + File("a.json") + "\n", err), 0) << err;
    EXPECT_EQ(Read("a.json")["screens"]["options"]["labels"]["uiTitle"], table.Get("OPTIONS", "German"));
}

// Every label of every screen, with where it is.
std::vector<std::pair<std::string, std::string>> Labels(const json& ui) {
    std::vector<std::pair<std::string, std::string>> out;
    // Hidden screens are included. Each screen needs a labels object, since operator[] on a const
    // json is undefined for a missing key, and get throws if a label is not text.
    for (const auto& [screen, s] : ui["screens"].items()) {
        for (const auto& [field, text] : s["labels"].items()) {
            out.push_back({screen + "/" + field, text.get<std::string>()});
        }
    }
    return out;
}

TEST_F(UISelectLanguageTest, ChoosingJapaneseStoresItRelabelsEverythingAndSurvivesARestart) {
    std::string err;
    // One run gives both sides: a.json while the list is open with Finnish marked, b.json after
    // the pick is confirmed and the options screen is back.
    ASSERT_EQ(RunIn("fi_FI",
                    std::string(OPEN_OPTIONS) + "tapbutton options/uiLanguageBtn\nwait 1\ndumpui " +
                        File("a.json") +
                        "\ntapbutton language/item_Japanese\ntapbutton language/uiConfirmBtn\n"
                        "wait 1\ndumpui " +
                        File("b.json") + "\ndumpstore " + File("s.json") + " language\n",
                    err),
              0)
        << err;
    json a = Read("a.json"), b = Read("b.json");
    EXPECT_TRUE(a["screens"]["language"]["objects"]["mark_Finnish"])
        << "the list opens on the current language";
    EXPECT_TRUE(a["flags"]["isSettingUI"]) << "the bar stays refused while the list shows";
    EXPECT_EQ(Read("s.json")["language"], "Japanese");
    EXPECT_TRUE(b["screens"]["options"]["showing"]) << "the options screen is back";
    EXPECT_FALSE(b["screens"]["language"]["showing"]);
    EXPECT_TRUE(b["flags"]["isSettingUI"]) << "and keeps its flags";
    EXPECT_TRUE(b["flags"]["isPause"]);
    // No label still shows a Finnish text that differs in Japanese.
    std::set<std::string> finnishOnly;
    // A text that is spelled alike in both languages is left out, because finding it on a label
    // would prove nothing. The labels are then compared whole with the words that remain.
    for (const char* key : {"OPTIONS", "SCORE", "TIME", "MOVES", "THEME", "HINT", "UNDO", "DONE", "login"}) {
        if (table.Get(key, "Finnish") != table.Get(key, "Japanese")) {
            finnishOnly.insert(table.Get(key, "Finnish"));
        }
    }
    for (const auto& [where, text] : Labels(b)) {
        EXPECT_EQ(finnishOnly.count(text), 0u) << where << " still shows " << text;
    }
    EXPECT_EQ(b["screens"]["options"]["labels"]["uiTitle"], table.Get("OPTIONS", "Japanese"));

    // The locale still says Finnish, so the Japanese title can only come from the store.
    ASSERT_EQ(RunIn("fi_FI", std::string(OPEN_OPTIONS) + "dumpui " + File("c.json") + "\n", err), 0) << err;
    EXPECT_EQ(Read("c.json")["screens"]["options"]["labels"]["uiTitle"], table.Get("OPTIONS", "Japanese"));
}

TEST_F(UISelectLanguageTest, ConfirmingTheCurrentLanguageWritesNothingAndReturnsToOptions) {
    std::string err;
    ASSERT_EQ(RunIn("", "wait 3\nsetstore language text Finnish\n", err), 0) << err;
    // The log of the first run is removed so that the search below sees the second run alone. The
    // log is searched because the store cannot show the difference: writing Finnish over Finnish
    // leaves the same value.
    std::filesystem::remove(dir / "data" / "klondike.log");
    ASSERT_EQ(RunIn("",
                    std::string(OPEN_OPTIONS) +
                        "tapbutton options/uiLanguageBtn\nwait 1\nkey Escape\nwait 1\n"
                        "dumpui " +
                        File("a.json") + "\n",
                    err),
              0)
        << err;
    json a = Read("a.json");
    EXPECT_TRUE(a["screens"]["options"]["showing"]) << "the back key confirmed the list";
    EXPECT_FALSE(a["screens"]["language"]["showing"]);
    EXPECT_EQ(LogText().find("==analytics== language"), std::string::npos)
        << "the language was written again";
}

// A pick of nothing, or of a name the table does not know, must not reach the stored setting.
using UISelectLanguageConfirmTest = TableTest;

TEST_F(UISelectLanguageConfirmTest, NoPickOrAnUnknownOneChangesNothing) {
    eng::Localization table;
    ASSERT_TRUE(table.Load("key,English,German\nOPTIONS,Options,Optionen\n", nullptr));
    ASSERT_TRUE(table.SetLanguage("German"));
    // The engine keeps only a pointer to this local table, so the pointer has to be cleared before
    // the test returns.
    engine->GetServices().localization = &table;
    GameSetting::Instance()->language = "German";
    UISelectLanguage* list = UISelectLanguage::Create(gc->uiRoot, 0, gc);
    for (const char* pick : {"", "Klingon"}) {
        list->Show(true, nullptr);
        Frames(2);
        // Stands in for a tap on an item: an empty name for no pick, and one that is not among the
        // table's columns, English and German. It is set after Show(), once the list is open.
        list->currentLanguage = pick;
        list->OnConfirmBtn();
        Frames(30);
        EXPECT_EQ(GameSetting::Instance()->language, "German") << pick;
        EXPECT_EQ(table.CurrentLanguage(), "German") << pick;
        EXPECT_FALSE(list->IsShowing()) << "the list closes all the same";
    }
    // Only EXPECT_ checks follow the point where the table was plugged in, since a failing ASSERT_
    // would return early and leave the engine pointing at a dead table.
    engine->GetServices().localization = nullptr;
}

} // namespace
} // namespace game::test
