// Scenario: the theme screen and its pickers in the real program, driven by taps and the back key.
#include "game/screens/UITheme.h"

#include "engine/store/KeyValueStore.h"
#include "engine/ui/Sprite.h"
#include "game/screens/Messenger.h"
#include "game/screens/UIControl.h"
#include "game/settings/GameSetting.h"
#include "tests/game/ScenarioFixture.h"
#include "tests/game/TableFixture.h"

#include <string>
#include <vector>

namespace game::test {
namespace {
using nlohmann::json;

// Chooses backdrops, card backs and card fronts in the running program and checks three places for
// each choice: the picker's tiles, the table behind it and the stored settings. The fixture's
// Run() starts a script in a window of a given size, Dump() writes the script line that saves the
// screens as JSON, and Store() opens the program's database once the run is over. TileNames() and
// Selected() reduce a dumped picker to what the tests compare. Runs within one test share a data
// folder, which is what makes a second Run() a restart. The last test works in process, on the
// messages that the theme screen listens to.
constexpr const char* OPEN_THEME = "tapbutton bottom/uiRankBtn\nwait 1\n";
constexpr const char* SIGN_IN = "setstore FB_Name text Ann\nsetstore First_Login int 1\n";

class UIThemeTest : public ScenarioTest {
  protected:
    // Takes the bare file name, the same one that Read() gets later, and ends the line so that
    // pieces of script can be joined directly.
    std::string Dump(const std::string& name) const { return "dumpui " + (dir / name).string() + "\n"; }
    // Runs the script in a window of the given size, after a dealt game is on the table when deal is set.
    int Run(const std::string& script, std::string& err, bool deal = true,
            const std::string& size = "720x1280") const {
        // The base class has to be named: this Run() hides the inherited one, and an unqualified
        // call would look for a match here.
        return ScenarioTest::Run((deal ? "wait 3\nnewgame\nwait 3\n" : "wait 3\n") + script, err,
                                 " --size " + size + " > /dev/null");
    }
    // The store as the program left it.
    std::unique_ptr<eng::KeyValueStore> Store() const {
        // Opens the file anew at each call and hands the store to the caller. It is meant for
        // after Run() has returned, when the program has finished writing.
        return eng::OpenSqliteStore(dir / "data" / "prefs.sqlite");
    }
    static std::vector<std::string> TileNames(const json& picker) {
        // Keeps the order in which the tiles are shown, since some tests check which tile comes
        // first.
        std::vector<std::string> out;
        for (const auto& t : picker["tiles"]) {
            out.push_back(t["name"]);
        }
        return out;
    }
    // Returns the first selected tile, or an empty string when none is selected, which then fails
    // the comparison with a real name.
    static std::string Selected(const json& picker) {
        for (const auto& t : picker["tiles"]) {
            if (t["selected"]) {
                return t["name"];
            }
        }
        return "";
    }
};

TEST_F(UIThemeTest, AChoiceInEachPickerShowsOnTheTableAtOnceAndAfterARestart) {
    std::string err;
    // Tiles are counted from 0, so backdrop tile 5 is BG06. The card backs are not shown in the
    // order of their numbers: tile 4 is Card-Back-BG-27. Each dump comes before the picker's
    // uiDoneBtn is tapped, which proves that the choice takes effect on the tile's tap and not on
    // closing.
    int status =
        Run(std::string(OPEN_THEME) + "tapbutton theme/uiBackdropBtn\nwait 1\ntaptile backdropPicker 5\n" +
                Dump("backdrop.json") + "tapbutton backdropPicker/uiDoneBtn\nwait 1\n" +
                "tapbutton theme/uiCardBackBtn\nwait 1\ntaptile cardBackPicker 4\n" + Dump("back.json") +
                "tapbutton cardBackPicker/uiDoneBtn\nwait 1\n" +
                "tapbutton theme/uiCardFrontBtn\nwait 1\ntaptile cardFrontPicker 2\n" + Dump("front.json") +
                "tapbutton cardFrontPicker/uiDoneBtn\nwait 1\n" + Dump("theme.json") +
                "tapbutton theme/uiConfirm\nwait 1\n" + Dump("closed.json"),
            err);
    ASSERT_EQ(status, 0) << err;
    // Each choice is on the table while its picker is still open.
    EXPECT_EQ(Read("backdrop.json")["table"]["backdrop"], "Textures/UI/BG/BG06");
    EXPECT_EQ(Selected(Read("backdrop.json")["screens"]["backdropPicker"]), "BG06");
    EXPECT_EQ(Read("back.json")["table"]["cardback"], "Card-Back-BG-27") << "the fifth tile shown is 27";
    EXPECT_EQ(Read("front.json")["table"]["style"], 2);
    json theme = Read("theme.json");
    EXPECT_TRUE(theme["screens"]["theme"]["showing"]);
    // The last picker has closed and left the theme screen open behind it.
    EXPECT_FALSE(theme["screens"]["cardFrontPicker"]["showing"]);
    json closed = Read("closed.json");
    EXPECT_FALSE(closed["screens"]["theme"]["showing"]);
    EXPECT_FALSE(closed["flags"]["isThemeUI"]);
    EXPECT_FALSE(closed["flags"]["isPause"]);

    // The second run deals no game and touches no picker, so what the table shows comes from the
    // store.
    ASSERT_EQ(Run(Dump("restart.json"), err, false), 0) << err;
    json table = Read("restart.json")["table"];
    EXPECT_EQ(table["backdrop"], "Textures/UI/BG/BG06");
    EXPECT_EQ(table["cardback"], "Card-Back-BG-27");
    EXPECT_EQ(table["style"], 2);
}

TEST_F(UIThemeTest, TappingTheSelectedTileWritesNothingAndReopeningMakesNoNewTiles) {
    // The store is made to differ from the settings: any save of the settings would overwrite it.
    const struct {
        const char* picker;
        const char* button;
        const char* key;
        const char* planted;
    } cases[] = {
        {"backdropPicker", "uiBackdropBtn", "backdrop", "BG05"},
        {"cardBackPicker", "uiCardBackBtn", "cardback", "Card-Back-BG-05"},
        {"cardFrontPicker", "uiCardFrontBtn", "style", "3"},
    };
    // The data folder is kept from one pass to the next. That works because each pass plants a key
    // of its own, so the next picker still starts from its default.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picker);
        std::string open = std::string("tapbutton theme/") + c.button + "\nwait 1\n";
        std::string close = std::string("tapbutton ") + c.picker + "/uiDoneBtn\nwait 1\n";
        // style is stored as a number and the other two as text, and the planted value has to be
        // of the kind the game reads. Wrapping "style" in a string makes the comparison go by
        // content; two plain char pointers would be compared by address.
        std::string plant = std::string("setstore ") + c.key +
                            (c.key == std::string("style") ? " int " : " text ") + c.planted + "\n";
        std::string err;
        // The value is planted after the picker has opened and just before the tap on the tile
        // that is already selected. If that tap saved the settings, backdrop would go from BG05
        // back to BG01.
        int status = Run(std::string(OPEN_THEME) + open + Dump("a.json") + plant + "taptile " + c.picker +
                             " 0\n" + "wait 1\n" + Dump("b.json") + close + open + Dump("c.json") + "quit\n",
                         err);
        ASSERT_EQ(status, 0) << err;
        json a = Read("a.json")["screens"][c.picker], b = Read("b.json")["screens"][c.picker],
             again = Read("c.json")["screens"][c.picker];
        // The rest depends on this: were another tile selected, tapping tile 0 would be a real
        // choice and would rightly be saved.
        ASSERT_TRUE(a["tiles"][0]["selected"]) << "the default is the first tile shown";
        EXPECT_EQ(b["tiles"], a["tiles"]);
        auto store = Store();
        // The fallback of -1 keeps a missing key apart from style 0.
        std::string stored = c.key == std::string("style") ? std::to_string(store->GetInt("style", -1))
                                                           : store->GetString(c.key, "");
        EXPECT_EQ(stored, c.planted) << "nothing was written";
        // Tiles built a second time on reopening would show up here, where the list of names alone
        // might not give them away.
        EXPECT_EQ(again["tileObjects"], a["tileObjects"]);
        EXPECT_EQ(TileNames(again), TileNames(a));
        EXPECT_EQ(Selected(again), Selected(a));
    }
}

TEST_F(UIThemeTest, TheSignInStyleIsLockedForAPlayerWhoIsNotSignedIn) {
    std::string err;
    int status =
        Run(std::string(OPEN_THEME) + "tapbutton theme/uiCardFrontBtn\nwait 1\ntaptile cardFrontPicker 4\n" +
                Dump("out.json") + "quit\n",
            err);
    ASSERT_EQ(status, 0) << err;
    json out = Read("out.json");
    json tiles = out["screens"]["cardFrontPicker"]["tiles"];
    ASSERT_EQ(tiles.size(), 5u);
    // The styles run from 0 to 4 and only the last one needs a sign-in.
    for (int style = 0; style < 5; ++style) {
        EXPECT_EQ(tiles[style]["locked"], style == 4) << style;
    }
    EXPECT_TRUE(tiles[0]["selected"]);
    EXPECT_EQ(out["table"]["style"], 0);
    auto store = Store();
    // A tap that got through the lock would have left 4 here. The fallback of -1 also makes the
    // test fail if the key is missing, so 0 must really be stored.
    EXPECT_EQ(store->GetInt("style", -1), 0);
    EXPECT_FALSE(store->HasKey("nologincardfront"));
}

TEST_F(UIThemeTest, InLandscapeTheFrameStandsInTheColumnOfTheChosenStyle) {
    // Signed in, so all five styles open; the previews stand in two columns.
    const float x[] = {-248, 297, -248, 297, -248};
    // The sign-in is stored before the screen opens, because style 4 would otherwise be locked and
    // its tap would change nothing.
    std::string script = std::string(SIGN_IN) + "setting orientation 1\nwait 2\n" + OPEN_THEME +
                         "tapbutton theme/uiCardFrontBtn\nwait 1\n";
    // The game starts with style 0, so 0 is not tapped first, when it would be no change. In this
    // order the frame crosses to the other column on the first four taps, 0 to 3, 3 to 4, 4 to 1
    // and 1 to 0, and stays in its column on the last, 0 to 2.
    for (int style : {3, 4, 1, 0, 2}) {
        script +=
            "taptile cardFrontPicker " + std::to_string(style) + "\n" + Dump(std::to_string(style) + ".json");
    }
    std::string err;
    ASSERT_EQ(Run(script + "quit\n", err, true, "1280x720"), 0) << err;
    for (int style = 0; style < 5; ++style) {
        SCOPED_TRACE(style);
        json ui = Read(std::to_string(style) + ".json");
        json picker = ui["screens"]["cardFrontPicker"];
        EXPECT_EQ(ui["orientation"]["current"], 1);
        // Even styles stand in the left column and odd ones in the right. The positions are whole
        // numbers, which a float holds exactly, so they can be compared without a tolerance.
        EXPECT_EQ(picker["frame"]["x"].get<float>(), x[style]);
        EXPECT_FALSE(picker["tiles"][4]["locked"]);
        EXPECT_EQ(ui["table"]["style"], style);
    }
    EXPECT_FALSE(Store()->HasKey("nologincardfront")) << "signed in: no style to fall back to";
}

TEST_F(UIThemeTest, TheBackKeyClosesTheOpenPickerThenTheScreen) {
    for (const char* button : {"uiBackdropBtn", "uiCardBackBtn", "uiCardFrontBtn"}) {
        SCOPED_TRACE(button);
        std::string err;
        // Two presses with a dump after each: the first may close the picker only, the second the
        // theme screen. One press that closed both would fail on a.json.
        int status =
            Run(std::string(OPEN_THEME) + "tapbutton theme/" + button + "\nwait 1\nkey Escape\nwait 1\n" +
                    Dump("a.json") + "key Escape\nwait 1\n" + Dump("b.json"),
                err);
        ASSERT_EQ(status, 0) << err;
        json a = Read("a.json"), b = Read("b.json");
        // All three pickers are checked whichever was opened, so a press that swaps one picker for
        // another is caught too.
        for (const char* picker : {"backdropPicker", "cardBackPicker", "cardFrontPicker"}) {
            EXPECT_FALSE(a["screens"][picker]["showing"]) << picker;
        }
        EXPECT_TRUE(a["screens"]["theme"]["showing"]);
        EXPECT_TRUE(a["flags"]["isThemeUI"]);
        EXPECT_FALSE(b["screens"]["theme"]["showing"]);
        EXPECT_FALSE(b["flags"]["isThemeUI"]);
        EXPECT_FALSE(b["flags"]["isPause"]);
    }
}

TEST_F(UIThemeTest, TurningTheDeviceMovesTheOpenPickerToTheOtherLayout) {
    const struct {
        const char* picker;
        const char* button;
    } cases[] = {{"backdropPicker", "uiBackdropBtn"},
                 {"cardBackPicker", "uiCardBackBtn"},
                 {"cardFrontPicker", "uiCardFrontBtn"}};
    // With orientation 2 the layout follows the window, so the resize commands alone turn the
    // game. Settings 0 and 1 would hold it in one layout.
    std::string script = "setting orientation 2\nwait 1\n" + std::string(OPEN_THEME);
    bool landscape = false;
    for (const auto& c : cases) {
        // Each picker is opened in the layout the previous pass left and turned while open. The
        // window starts upright, so the passes go to landscape, back to portrait and to landscape
        // again.
        script += std::string("tapbutton theme/") + c.button + "\nwait 1\n" +
                  (landscape ? "resize 720 1280\n" : "resize 1280 720\n") + "wait 2\n" +
                  Dump(std::string(c.picker) + ".json") + "key Escape\nwait 1\n";
        landscape = !landscape;
    }
    std::string err;
    ASSERT_EQ(Run(script, err), 0) << err;
    // Repeats the turns of the script: the first dump was taken in landscape, which is 1, and the
    // value then alternates 1, 0, 1.
    int layout = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picker);
        json ui = Read(std::string(c.picker) + ".json");
        // One entry for each layout, portrait first. For layout 1 this is [false, true], so the
        // test fails when both variants show as well as when neither does.
        json open = {layout == 0, layout == 1};
        EXPECT_EQ(ui["orientation"]["current"], layout);
        EXPECT_EQ(ui["screens"]["theme"]["variants"], open);
        EXPECT_EQ(ui["screens"][c.picker]["variants"], open);
        EXPECT_FALSE(ui["screens"][c.picker]["tiles"].empty());
        // The turn must not lose the selection, so the other layout has to mark the same default
        // tile.
        EXPECT_EQ(Selected(ui["screens"][c.picker]),
                  c.picker == std::string("cardBackPicker")   ? "Card-Back-BG-01"
                  : c.picker == std::string("backdropPicker") ? "BG01"
                                                              : "Card-Style-01");
        layout = 1 - layout;
    }
}

TEST_F(UIThemeTest, ThePlayersPicturesComeFirstAndDamagedFilesAreLeftOut) {
    std::filesystem::path bg = dir / "data" / "BG";
    std::filesystem::create_directories(bg);
    // A copy of one of the game's own thumbnails serves as the player's picture, which guarantees
    // a file that can be decoded.
    std::filesystem::copy_file(std::string(KLONDIKE_BINARY_DIR) + "/res/Textures/UI/BGThumb/BG09.png",
                               bg / "mine.png");
    // Each of the three files fails in its own way: this one has the right extension but is no
    // picture, the next starts with the PNG signature and has nothing usable behind it, and the
    // last has another extension.
    Write("data/BG/fake.png", "<html>not found</html>");
    Write("data/BG/broken.png", "\x89PNG\r\n\x1a\n and then nothing a decoder could read");
    Write("data/BG/notes.txt", "a picture of the beach");
    std::string err;
    int status = Run(std::string(OPEN_THEME) + "tapbutton theme/uiBackdropBtn\nwait 1\n" + Dump("a.json") +
                         "taptile backdropPicker 0\nwait 1\n" + Dump("b.json") + "quit\n",
                     err);
    ASSERT_EQ(status, 0) << err;
    json a = Read("a.json")["screens"]["backdropPicker"];
    std::vector<std::string> names = TileNames(a);
    ASSERT_EQ(names.size(), 25u) << "the 24 backdrops and one picture of the player's";
    // A picture of the player's is named by its full path, a built-in one by its short name.
    EXPECT_EQ(names[0], (bg / "mine.png").string());
    EXPECT_EQ(names[1], "BG01");
    EXPECT_EQ(Selected(a), "BG01");
    // A picture of the data folder cannot dress the table: the default stays, and the frame with it.
    json b = Read("b.json");
    EXPECT_EQ(b["table"]["backdrop"], "Textures/UI/BG/BG01");
    EXPECT_EQ(Selected(b["screens"]["backdropPicker"]), "BG01");
    EXPECT_EQ(Store()->GetString("backdrop", ""), "BG01");
}

TEST_F(UIThemeTest, StoredNamesThatNameNothingFallBackToTheFirstAndAreSaved) {
    std::string err;
    // The names have the usual form, but no picture carries those numbers. They are planted in one
    // run and met by the next when it starts, and the final look at the store shows that the
    // repaired names were written back.
    ASSERT_EQ(Run("setstore backdrop text BG99\nsetstore cardback text Card-Back-BG-77\nquit\n", err, false),
              0)
        << err;
    ASSERT_EQ(Run(Dump("start.json") + "quit\n", err, false), 0) << err;
    json table = Read("start.json")["table"];
    EXPECT_EQ(table["backdrop"], "Textures/UI/BG/BG01");
    EXPECT_EQ(table["cardback"], "Card-Back-BG-01") << "no card is left without a back";
    auto store = Store();
    EXPECT_EQ(store->GetString("backdrop", ""), "BG01");
    EXPECT_EQ(store->GetString("cardback", ""), "Card-Back-BG-01");
}

TEST_F(UIThemeTest, TheFourScenesShowTheirOwnPictureInLandscape) {
    // BG47 has a landscape picture of its own and BG12 does not, and each is tried both ways.
    // Orientation 1 is landscape and 0 is portrait.
    const struct {
        const char* backdrop;
        int orientation;
        const char* shown;
    } cases[] = {
        {"BG47", 1, "Textures/UI/Landscape/BG47"},
        {"BG47", 0, "Textures/UI/BG/BG47"},
        {"BG12", 1, "Textures/UI/BG/BG12"},
        {"BG12", 0, "Textures/UI/BG/BG12"},
    };
    std::string script;
    // All four cases run in one program, one after another. Between the first two only the
    // orientation changes, so the picture has to be swapped by the turn itself and not just when a
    // backdrop is set.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        script += std::string("setting backdrop ") + cases[i].backdrop + "\nsetting orientation " +
                  std::to_string(cases[i].orientation) + "\nwait 2\n" + Dump(std::to_string(i) + ".json");
    }
    std::string err;
    ASSERT_EQ(Run(script, err, false), 0) << err;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].shown);
        json ui = Read(std::to_string(i) + ".json");
        EXPECT_EQ(ui["orientation"]["current"], cases[i].orientation);
        EXPECT_EQ(ui["table"]["backdrop"], cases[i].shown);
    }
}

class UIThemeMessageTest : public TableTest {};

TEST_F(UIThemeMessageTest, TheCardFrontNoticeRefreshesThePreviewAndIsHarmlessOnceTheScreenIsGone) {
    // Styles count from 0 and the sprite names from 1, so style 3 must show as Card-Style-04.
    GameSetting::Instance()->style = 3; // as the sign-in's cloud data sets it
    Messenger::Broadcast(Messenger::FB_LOGIN_CHANGE_CARD_FRONT);
    // Every theme screen in the array has to be refreshed by the one message.
    for (UITheme* theme : UIControl::uiControl->uiTheme) {
        EXPECT_EQ(theme->uiCardFrontSprite->SpriteName(), "Card-Style-04");
    }
    OpenEngine(); // the game scene goes with the old engine; the bus stays
    // The screens that listened are gone now, so a listener left on the bus would be called on a
    // destroyed object. There is nothing to compare: the test passes by getting through both
    // broadcasts.
    Messenger::Broadcast(Messenger::FB_LOGIN_CHANGE_CARD_FRONT);
    Messenger::Broadcast(Messenger::SHOW_FINISH_INVITE_MESSAGE);
    // The bus outlives the engine, so it is emptied here and nothing registered in this test
    // reaches the next one.
    Messenger::Cleanup();
}

} // namespace
} // namespace game::test
