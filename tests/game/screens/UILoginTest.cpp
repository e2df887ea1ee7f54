// The sign-in dialog as a finger uses it, its answers to the sign-in's notices, and its texts.
#include "game/screens/UILogin.h"

#include "tests/game/ScenarioFixture.h"

namespace game::test {
namespace {
using json = nlohmann::json;

// Script text, one command per line. Each piece ends with a line break so that pieces can be
// joined, and the waits give a screen a second to open before the next tap.
constexpr const char* OPEN_FROM_OPTIONS =
    "tapbutton bottom/uiOptionBtn\nwait 1\ntapbutton options/FBLoginBtn\nwait 1\n";
// Makes the game count as signed in by writing the stored name and mark directly; it goes before
// the dialog is opened, which reads them.
constexpr const char* SIGN_IN = "setstore FB_Name text Ann\nsetstore First_Login int 1\n";

// Each test builds a script, has the game run it, and then reads the dumps the script left behind.
// A dump is a snapshot of the moment its command ran, so its place among the taps decides what it
// shows. The checks all come after the game has ended.
class UILoginTest : public ScenarioTest {
  protected:
    // Writes into the test's own directory, where Read later finds the dump under the same name.
    std::string Dump(const std::string& name) const { return "dumpui " + (dir / name).string() + "\n"; }
    // The game with the script after its start; the status checked.
    void Play(const std::string& script, const std::string& options = "") const {
        std::string err;
        // A fatal failure here leaves only Play, not the test that called it, so that test still
        // goes on to its dumps.
        ASSERT_EQ(Run("wait 5\n" + script, err, " --size 720x1280" + options + " > /dev/null"), 0) << err;
    }
};

TEST_F(UILoginTest, FromTheOptionsTheAgreementAndTheServiceComeFirstAndCloseGoesBack) {
    // The tick is on at opening, so the first tap on uiAgreeBtn removes it and the sign-in asks
    // for agreement. The second tap sets it again, and the next sign-in gets as far as the notice
    // about the service.
    Play(std::string(OPEN_FROM_OPTIONS) + Dump("open.json") + "tapbutton login/uiAgreeBtn\nwait 0.3\n" +
         Dump("unticked.json") + "tapbutton login/uiLoginBtn\nwait 1\n" + Dump("agree.json") +
         "tapbutton loginBox/uiConfirm\nwait 1\ntapbutton login/uiAgreeBtn\nwait 0.3\ntapbutton "
         "login/uiLoginBtn\n"
         "wait 1\n" +
         Dump("service.json") + "tapbutton loginBox/uiConfirm\nwait 1\ntapbutton login/uiCloseBtn\nwait 1\n" +
         Dump("closed.json"));
    json open = Read("open.json");
    EXPECT_EQ(open["login"]["dialog"], "UILogin");
    EXPECT_FALSE(open["screens"]["options"]["showing"]);
    // Moving on to the sign-in dialog closes the options fully: their flag and the pause are
    // released, not merely hidden behind it.
    EXPECT_FALSE(open["flags"]["isSettingUI"]);
    EXPECT_FALSE(open["flags"]["isPause"]);
    json dialog = open["screens"]["login"];
    EXPECT_TRUE(dialog["objects"]["uiAgreeOn"]) << "ticked at each opening";
    EXPECT_FALSE(dialog["buttons"]["uiLogoutBtn"]["visible"]) << "signed out";
    EXPECT_EQ(dialog["labels"]["uiAgreeBefore"], "I agree to the ");
    EXPECT_EQ(dialog["labels"]["uiAgreeLink"], "Terms of Use");
    // The tick button must lie to the left of the link, so that a tap on one does not land on the
    // other.
    EXPECT_LT(dialog["buttons"]["uiAgreeBtn"]["x"], dialog["buttons"]["uiAgreeLink"]["x"]);
    EXPECT_FALSE(Read("unticked.json")["screens"]["login"]["objects"]["uiAgreeOn"]);

    json agree = Read("agree.json");
    EXPECT_EQ(agree["login"]["message"], "Please agree to the Terms of Use first.");
    EXPECT_FALSE(agree["flags"]["isLogin"]) << "no sign-in started";
    json service = Read("service.json");
    EXPECT_EQ(service["login"]["message"], "Signing in is not available yet.");
    EXPECT_FALSE(service["login"]["available"]);
    EXPECT_FALSE(service["flags"]["isLogin"]);

    json closed = Read("closed.json");
    EXPECT_EQ(closed["login"]["dialog"], "");
    EXPECT_TRUE(closed["screens"]["options"]["showing"]) << "back to where it was opened";
    EXPECT_TRUE(closed["flags"]["isSettingUI"]);
}

TEST_F(UILoginTest, FromTheCardFrontPickerItOpensAloneAndItsCloseOnlyCloses) {
    // Escape stands in for the close button here. As the dialog was not opened from the options,
    // closing it must not bring them up.
    Play("tapbutton bottom/uiRankBtn\nwait 1\ntapbutton theme/uiCardFrontBtn\nwait 1\n"
         "tapbutton cardFrontPicker/signBtn\nwait 1\n" +
         Dump("open.json") + "key Escape\nwait 1\n" + Dump("closed.json"));
    json open = Read("open.json");
    EXPECT_EQ(open["login"]["dialog"], "UILogin");
    EXPECT_FALSE(open["screens"]["cardFrontPicker"]["showing"]);
    json closed = Read("closed.json");
    EXPECT_EQ(closed["login"]["dialog"], "");
    EXPECT_FALSE(closed["screens"]["options"]["showing"]);
}

TEST_F(UILoginTest, SignedInItOffersTheSignOutWhichCloses) {
    Play(std::string(SIGN_IN) + OPEN_FROM_OPTIONS + Dump("open.json") +
         "tapbutton login/uiLoginBtn\nwait 1\n" + Dump("again.json") +
         "tapbutton login/uiLogoutBtn\nwait 1\n" + Dump("out.json"));
    json open = Read("open.json");
    EXPECT_TRUE(open["screens"]["login"]["buttons"]["uiLogoutBtn"]["visible"]);
    EXPECT_EQ(open["screens"]["login"]["labels"]["uiUserName"], "Ann");
    // Taken after a tap on the sign-in button while already signed in: the dialog stays and no
    // message appears.
    json again = Read("again.json");
    EXPECT_EQ(again["login"]["dialog"], "UILogin") << "signing in again does nothing";
    EXPECT_EQ(again["login"]["message"], "");
    json out = Read("out.json");
    // The sign-out closes the dialog by itself, which leaves the notice box as the one reported
    // below.
    EXPECT_FALSE(out["screens"]["login"]["showing"]);
    EXPECT_EQ(out["login"]["dialog"], "UIMessageBoxNYLogin") << "the sign-out's notice";
    EXPECT_EQ(out["login"]["message"], "Signed out.");
    EXPECT_FALSE(out["login"]["signedIn"]);
}

TEST_F(UILoginTest, TheSignInsNoticesShowTheirBoxes) {
    struct Case {
        const char* what;
        std::string before; // run before the notice
        const char* notice;
        const char* message;
        // Tells whether the dialog survived beneath the box: a success or a sign-out closes it,
        // while a failure leaves it open for another try.
        const char* dialogAfterBox; // once the box is answered
        // Style 4 needs a sign-in, so signing out falls back to the stored nologincardfront value,
        // 2. Style 1 does not need one and stays.
        int style;                  // the table's card-front style at the end
    } cases[] = {
        {"success over the open dialog", OPEN_FROM_OPTIONS, "FBLoginSuccessCallback", "Signed in.", "", 0},
        {"failure", OPEN_FROM_OPTIONS, "FBLoginFailCallback", "Signing in failed. Please try again.",
         "UILogin", 0},
        {"sign-out with the sign-in style",
         std::string(SIGN_IN) + "setstore nologincardfront int 2\nsetting style 4\n", "FBLoginOutCallback",
         "Signed out.", "", 2},
        {"sign-out with another style", std::string(SIGN_IN) + "setting style 1\n", "FBLoginOutCallback",
         "Signed out.", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The store lives in this directory, so a sign-in written by one case would otherwise
        // still hold in the next.
        std::filesystem::remove_all(dir / "data");
        // Sends the notice straight over the event bus, so the answers are tested without a
        // sign-in service.
        Play(c.before + "broadcast " + c.notice + "\nwait 1\n" + Dump("box.json") +
             "tapbutton loginBox/uiConfirm\nwait 1\n" + Dump("after.json"));
        json box = Read("box.json"), after = Read("after.json");
        EXPECT_EQ(box["login"]["message"], c.message);
        EXPECT_EQ(box["login"]["dialog"], "UIMessageBoxNYLogin");
        EXPECT_FALSE(box["flags"]["isLogin"]);
        EXPECT_EQ(after["login"]["dialog"], c.dialogAfterBox);
        EXPECT_EQ(after["table"]["style"], c.style);
    }
}

TEST_F(UILoginTest, TheSignInsHooksReachTheControllerAndAFailureClearsTheBrowsersFlag) {
    // The first hook raises isLogin, and the failure notice must lower it again. The later
    // login_success message comes through the other hook and must end in the same box as the
    // success notice.
    Play(std::string(OPEN_FROM_OPTIONS) + "cloudhook screensup 1\n" + Dump("up.json") +
         "broadcast FBLoginFailCallback\nwait 1\n" + Dump("failed.json") +
         "tapbutton loginBox/uiConfirm\nwait 1\ncloudhook message login_success\nwait 1\n" +
         Dump("message.json"));
    EXPECT_TRUE(Read("up.json")["flags"]["isLogin"]);
    EXPECT_FALSE(Read("failed.json")["flags"]["isLogin"]);
    EXPECT_EQ(Read("message.json")["login"]["message"], "Signed in.");
}

TEST_F(UILoginTest, TheBackKeyClosesTheBoxOverTheDialogFirst) {
    // The box lies over the dialog, so the first Escape answers the box alone and the second
    // closes the dialog and returns to the options.
    Play(std::string(OPEN_FROM_OPTIONS) +
         "tapbutton login/uiAgreeBtn\nwait 0.3\ntapbutton login/uiLoginBtn\n"
         "wait 1\nkey Escape\nwait 1\n" +
         Dump("a.json") + "key Escape\nwait 1\n" + Dump("b.json"));
    EXPECT_EQ(Read("a.json")["login"]["dialog"], "UILogin");
    json b = Read("b.json");
    EXPECT_EQ(b["login"]["dialog"], "");
    EXPECT_TRUE(b["screens"]["options"]["showing"]) << "the back key closes as the close button does";
}

TEST_F(UILoginTest, TheTermsLinkOpensOnlyAWebAddress) {
    std::string err;
    // Stores a script address as the terms page before the link is tapped. The game's log then
    // shows what was opened: the built-in page, not the stored text.
    ASSERT_EQ(Run("wait 5\nsetstore terms_url text javascript:alert(1)\n" + std::string(OPEN_FROM_OPTIONS) +
                      "tapbutton login/uiAgreeLink\nwait 0.5\n",
                  err, " --size 720x1280 > /dev/null"),
              0)
        << err;
    // The log is written below the run's own data directory, so it holds only what this test's
    // game did.
    std::ifstream in(dir / "data" / "klondike.log");
    std::stringstream log;
    log << in.rdbuf();
    EXPECT_NE(log.str().find("open https://example.org/klondike/terms"), std::string::npos);
    EXPECT_EQ(log.str().find("open javascript"), std::string::npos);
}

TEST(UILoginText, TheLinkOfTheAgreementIsMarkedAndCutOut) {
    struct Case {
        const char* text;
        // The three parts are the text before the link, the link's own text and the text after it.
        // Without a complete pair of tags the whole text lands in the first part and the others
        // stay empty.
        UILogin::Agreement expected;
    } cases[] = {
        {"I agree to the [url]Terms of Use[/url]", {"I agree to the ", "Terms of Use", ""}},
        {"Ich stimme den [url]Nutzungsbedingungen[/url] zu",
         {"Ich stimme den ", "Nutzungsbedingungen", " zu"}},
        {"[url]Terms[/url]", {"", "Terms", ""}},
        {"No link here", {"No link here", "", ""}},
        {"An [url]unclosed link", {"An [url=/][u]unclosed link", "", ""}},
    };
    for (const Case& c : cases) {
        // SplitAgreement works on the output of LinkMarkup, not on the table's text. That is why
        // the unclosed case keeps the rewritten opening tag in its first part.
        EXPECT_EQ(UILogin::SplitAgreement(UILogin::LinkMarkup(c.text)), c.expected) << c.text;
    }
    EXPECT_EQ(UILogin::LinkMarkup("a [url]b[/url] c"), "a [url=/][u]b[/u][/url] c");
}

TEST(UILoginText, OnlyAWebAddressReplacesTheBuiltInTermsPage) {
    // Taken from the function itself, so the cases below compare with the built-in page without
    // repeating its address.
    const std::string builtIn = UILogin::TermsUrl("");
    // A search backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(builtIn.rfind("https://", 0), 0u);
    struct Case {
        const char* stored;
        bool kept;
    } cases[] = {
        {"https://example.com/terms", true},
        {"http://example.com/t?a=1", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"https://", false},
        {"https://a b", false},
        {"https://a\n", false},
        {"HTTPS//x", false},
        {"ftp://x", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UILogin::TermsUrl(c.stored), c.kept ? std::string(c.stored) : builtIn) << c.stored;
    }
}

} // namespace
} // namespace game::test
