// The options screen as a finger uses it: each toggle stores its setting and shows its follow-up at
// once; the screen keeps its flags while it shows.
#include "game/screens/UIOption.h"

#include "tests/game/PileNames.h"
#include "tests/game/ScenarioFixture.h"

#include <functional>

namespace game::test {
namespace {
using json = nlohmann::json;

// Plays scripts in the real program and judges the options screen by the JSON files the scripts
// dump. A test sets up the data folder, runs one script that dumps the table, the screens and the
// store at chosen moments, and then compares those dumps. RunWithOptions() gives most scripts
// their start, a dealt game with the screen already open. Settings live in the data folder and
// outlast a run, so tests that loop over cases delete it before each one. The mail link alone is
// tested by a direct call.
class UIOptionTest : public ScenarioTest {
  protected:
    std::string File(const std::string& name) const { return (dir / name).string(); }
    // A dealt game with the options screen open, then the script.
    int RunWithOptions(const std::string& script, std::string& err) const {
        // The script is appended right after the opening steps, which end in a newline, so it must
        // begin with a command of its own. The window is upright, and the program's standard
        // output is dropped.
        return Run("wait 3\nnewgame\nwait 3\ntapbutton bottom/uiOptionBtn\nwait 1\n" + script, err,
                   " --size 720x1280 > /dev/null");
    }
    // Takes the last card of the stock, so the stock must not be empty: back() on an empty array
    // is undefined.
    static double StockX(const json& table) {
        return table["piles"][STOCK]["cards"].back()["x"].get<double>();
    }
};

TEST_F(UIOptionTest, EachToggleStoresItsSettingAndShowsItsFollowUp) {
    // Before the tap: a.json (table) and ua.json (screens); after it, the screen closed and the
    // stock tapped: b.json and ub.json.
    struct Case {
        const char* button;
        const char* key;
        int stored;
        std::function<void(const json& a, const json& b, const json& ua, const json& ub)> followUp;
    } cases[] = {
        {"uiDraw3", "cardMode", 3,
         [](const json& a, const json& b, const json&, const json&) {
             // One tap on the stock now turns three cards, where the sound case below, with the
             // default mode, gets one.
             EXPECT_EQ(b["piles"][WASTE]["cards"].size(), a["piles"][WASTE]["cards"].size() + 3);
             EXPECT_GT(b["sounds"].size(), a["sounds"].size()) << "sound is on";
         }},
        {"uiSound", "sound", 0,
         [](const json& a, const json& b, const json&, const json&) {
             EXPECT_EQ(b["piles"][WASTE]["cards"].size(), a["piles"][WASTE]["cards"].size() + 1);
             // a.json was dumped before the toggle was tapped, so equal lists mean that nothing
             // sounded from that tap until b.json.
             EXPECT_EQ(b["sounds"], a["sounds"]) << "no sound after sound off: not the close, not the deal";
         }},
        {"uiLeftHand", "leftHanded", 1,
         [](const json& a, const json& b, const json& ua, const json& ub) {
             // The x values are measured from the middle of the table, so opposite sides have
             // opposite signs: -300 and 300 multiply to a negative number, while two places on one
             // side give a positive one.
             EXPECT_LT(StockX(a) * StockX(b), 0) << "the stock moved to the other side";
             const json &before = ua["screens"]["bottom"]["buttons"],
                        &after = ub["screens"]["bottom"]["buttons"];
             EXPECT_EQ(after["uiOptionBtn"]["x"], before["uiUndoBtn"]["x"]) << "the bar's buttons mirrored";
             EXPECT_EQ(after["uiUndoBtn"]["x"], before["uiOptionBtn"]["x"]);
         }},
        {"uiHint", "hint", 1, nullptr},
        {"uiLandscape", "orientation", 1,
         [](const json&, const json&, const json&, const json& ub) {
             EXPECT_EQ(ub["orientation"]["current"], 1);
             EXPECT_EQ(ub["orientation"]["designWidth"], 1280);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Each case counts on the default settings. With cardMode 3 left over from the first case,
        // the sound case would see the waste grow by three cards and not by one.
        std::filesystem::remove_all(dir / "data");
        std::string err;
        std::string b = c.button;
        // The order of the dumps carries the test. s.json and uo.json are taken while the screen
        // is still open, which shows that the toggle stores its value at once and not on closing;
        // the stock is tapped only after uiConfirm has closed the screen.
        int status = RunWithOptions(
            "dump " + File("a.json") + "\ndumpui " + File("ua.json") + "\ntapbutton options/" + b +
                "\nwait 1\ndumpstore " + File("s.json") + " " + c.key + "\ndumpui " + File("uo.json") +
                "\ntapbutton options/uiConfirm\nwait 1\ntappile " + std::to_string(STOCK) +
                "\nwait 1\ndump " + File("b.json") + "\ndumpui " + File("ub.json") + "\n",
            err);
        ASSERT_EQ(status, 0) << err;
        EXPECT_EQ(Read("s.json")[c.key], c.stored);
        json shown = Read("uo.json")["screens"]["options"];
        // The name of the object is the button's name plus "On". uiDraw3 stores 3, so uiDraw3On
        // must show; uiSound stores 0, so uiSoundOn must be hidden.
        EXPECT_EQ(shown["objects"][b + "On"], c.stored != 0) << "the toggle shows the new value";
        if (c.followUp) {
            c.followUp(Read("a.json"), Read("b.json"), Read("ua.json"), Read("ub.json"));
        }
    }
}

TEST_F(UIOptionTest, TogglesShowTheStoredSettingsAndTheChosenOrientationStaysChosen) {
    std::string err;
    int status = Run("wait 3\nsetting cardMode 3\nsetting sound 0\nsetting orientation 1\nwait 2\n"
                     "tapbutton bottom/uiOptionBtn\nwait 1\ndumpui " +
                         File("a.json") + "\ntapbutton options/uiLandscape\nwait 1\ndumpui " +
                         File("b.json") + "\ndumpstore " + File("s.json") + " orientation\n",
                     err, " --size 1280x720 > /dev/null");
    ASSERT_EQ(status, 0) << err;
    json a = Read("a.json")["screens"]["options"]["objects"];
    EXPECT_FALSE(a["uiSoundOn"]);
    // The script never sets the hint, so this is its default.
    EXPECT_FALSE(a["uiHintOn"]);
    // Of the three orientation marks just one may show, and orientation 1 is landscape.
    EXPECT_FALSE(a["uiPortraitOn"]);
    EXPECT_TRUE(a["uiLandscapeOn"]);
    EXPECT_FALSE(a["uiAutoOn"]);
    json b = Read("b.json");
    // Comparing the whole set of objects also catches a tap that switches landscape off or moves
    // the mark to another choice.
    EXPECT_EQ(b["screens"]["options"]["objects"], a) << "tapping the chosen orientation changes nothing";
    EXPECT_EQ(b["orientation"]["current"], 1);
    EXPECT_EQ(Read("s.json")["orientation"], 1);
}

TEST_F(UIOptionTest, ClosingClearsTheFlagsAndTheSignInRowLeavesForTheSignInDialog) {
    std::string err;
    int status = RunWithOptions(
        "dumpui " + File("a.json") + "\nkey Escape\nwait 1\ndumpui " + File("b.json") +
            "\ntapbutton bottom/uiOptionBtn\nwait 1\ntapbutton options/FBLoginBtn\nwait 1\ndumpui " +
            File("c.json") + "\n",
        err);
    ASSERT_EQ(status, 0) << err;
    json a = Read("a.json"), b = Read("b.json"), c = Read("c.json");
    EXPECT_TRUE(a["flags"]["isSettingUI"]);
    EXPECT_TRUE(a["flags"]["isPause"]);
    EXPECT_EQ(a["screens"]["options"]["labels"]["versionText"], "v:1.0.0");
    // b was closed with the back key and c by tapping the sign-in row. Both ways out have to clear
    // both flags.
    for (const json* closed : {&b, &c}) {
        EXPECT_FALSE((*closed)["screens"]["options"]["showing"]);
        EXPECT_FALSE((*closed)["flags"]["isSettingUI"]);
        EXPECT_FALSE((*closed)["flags"]["isPause"]);
    }
    EXPECT_EQ(c["login"]["dialog"], "UILogin");
}

TEST_F(UIOptionTest, TheSignInRowShowsTheStoredNameAndPictureOrTheDefaults) {
    const std::filesystem::path picture =
        std::filesystem::path(KLONDIKE_RES_DIR) / "Textures/UI/BGThumb/BG01.png";
    // The picture shows only when the player is signed in and the file can be read as a picture,
    // so each of the other cases takes away one of the two. The name and fbIcon follow the sign-in
    // alone: a broken picture still leaves "Ann" in the row.
    struct Case {
        const char* what;
        bool signedIn;
        const char* file; // what lies at Head/head.jpg: a picture, other bytes, or nothing
        const char* name;
        bool pictureShown;
    } cases[] = {
        {"signed in with a picture", true, "png", "Ann", true},
        {"signed in without a picture", true, nullptr, "Ann", false},
        {"signed in with a broken picture", true, "text", "Ann", false},
        {"signed out with a picture left", false, "png", "Not signed in", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir / "data");
        std::filesystem::create_directories(dir / "data" / "Head");
        if (c.file && std::string(c.file) == "png") {
            // PNG data goes in under a .jpg name and is still expected to show, so the reader has
            // to go by the content and not by the extension.
            std::filesystem::copy_file(picture, dir / "data" / "Head" / "head.jpg");
        } else if (c.file) {
            Write("data/Head/head.jpg", "not a picture");
        }
        std::string err;
        // RunWithOptions() has already opened the screen by the time these values are stored. The
        // script therefore closes it first and opens it again afterwards, so that the row is
        // filled from the new values.
        std::string signIn = c.signedIn ? "setstore FB_Name text Ann\nsetstore First_Login int 1\n" : "";
        ASSERT_EQ(RunWithOptions("key Escape\nwait 1\n" + signIn +
                                     "tapbutton bottom/uiOptionBtn\nwait 1\ndumpui " + File("a.json") + "\n",
                                 err),
                  0)
            << err;
        json shown = Read("a.json")["screens"]["options"];
        EXPECT_EQ(shown["labels"]["FBNameText"], c.name);
        EXPECT_EQ(shown["objects"]["headPicture"], c.pictureShown);
        EXPECT_EQ(shown["objects"]["fbIcon"], c.signedIn);
    }
}

// In a mailto link a plus sign stands for itself, so a space written as "+" would show up in the
// subject. The brackets and commas are escaped too, as %28, %29 and %2C, while the dots of the
// version stay as they are.
TEST(UIOptionContactTest, TheMailSubjectIsEscapedWithSpacesAsPercentTwenty) {
    EXPECT_EQ(
        UIOption::ContactLink("help@example.org", "1.0.0", "desktop", "Linux"),
        "mailto:help@example.org?subject=Klondike%20feedback%20%281.0.0%2C%20desktop%2C%20Linux%29&body=");
}

} // namespace
} // namespace game::test
