// Scenarios against the real service: the game run headless signs in as a player would and keeps the
// cloud record in step across data folders, outages and sign-out.
#include "tests/game/ScenarioFixture.h"
#include "tests/support/CloudPlayer.h"
#include "tests/support/CloudService.h"

namespace game::test {
namespace {

using json = nlohmann::json;

// A file that can't be opened reads as an empty text and raises no error, so a test that needs the
// file has to compare its content or check that it exists.
std::string FileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every file under a folder but those under skip, as one text, to look for a secret in.
std::string AllFilesUnder(const std::filesystem::path& folder, const std::filesystem::path& skip = {}) {
    std::string all;
    // The loop needs the iterator itself, since leaving out a folder is done through it and not
    // through the entry. A folder that doesn't exist throws here.
    for (auto it = std::filesystem::recursive_directory_iterator(folder); it != decltype(it){}; ++it) {
        // The paths are compared as written, so skip has to be built from the same folder path, as
        // dir / "a" and dir / "a" / "secrets" are.
        if (!skip.empty() && it->path() == skip) {
            it.disable_recursion_pending();
        } else if (it->is_regular_file()) {
            // Contents are joined with nothing in between, so a folder holding a single file gives
            // exactly that file's text.
            all += FileText(it->path());
        }
    }
    return all;
}

// A 1x1 PNG: the signature, IHDR, IDAT and IEND.
const char TINY_PNG_BYTES[] =
    "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89"
    "\0\0\0\rIDATx\x9c\x63\xf8\x0f\0\0\x01\x01\0\x05\x18\xd8N\0\0\0\0IEND\xae\x42\x60\x82";
// The length is given because the bytes contain zeros, at which a plain C string would end; the 1
// taken off is the closing zero the compiler adds to the literal.
const std::string TINY_PNG(TINY_PNG_BYTES, sizeof TINY_PNG_BYTES - 1);

// Leaves the sign-in started but not answered: a script goes on with a signin line, or lets it
// fail.
constexpr const char* OPEN_SIGN_IN =
    "tapbutton bottom/uiOptionBtn\nwait 1\ntapbutton options/FBLoginBtn\nwait 1\n"
    "tapbutton login/uiLoginBtn\nwait 0.5\n";
// Names for dumpstore, parted by blanks. A test that reads another key from a store dump has to
// add it here first.
const char* const CLOUD_KEYS =
    "FB_Name First_Login headUrl Cloud_Pending Cloud_Synced style cardback backdrop "
    "draw1ModelStats draw3ModelStats 2024_3 allTimeCrown";

// A folder name stands for a device: runs on the same folder are later starts of one device, while
// "a" and "b" are two devices sharing the account and the service.
class CloudSyncScenarioTest : public ScenarioTest {
  protected:
    // The game is started through std::system and inherits this process's environment, so setting
    // the variable here puts its token into a file under the data folder, where a test can look
    // for it.
    CloudSyncScenarioTest() : service(dir / "cloud") {
        ::setenv("KLONDIKE_SECRET_STORE", "file", 1);
        // ASSERT macros can't be used in a constructor, so a service that didn't start is reported
        // with its log, and the test itself goes on to fail.
        EXPECT_TRUE(service.Running()) << FileText(dir / "cloud" / "cloud.log");
        // The unnamed stream closes at the end of this statement, so the picture is complete on
        // disk before the next line hands its path to the service.
        std::ofstream(dir / "ann.png", std::ios::binary) << TINY_PNG;
        EXPECT_TRUE(service.AddAccount("ann", "pw", "ann@example.org", dir / "ann.png"));
        Write("table.json", OneMoveFromCompletion().dump());
    }

    std::string File(const std::string& name) const { return (dir / name).string(); }
    std::string Data(const std::string& folder) const { return (dir / folder).string(); }
    // Runs the game on a data folder of its own with the service's address (or url: another one).
    testing::AssertionResult Play(const std::string& folder, const std::string& script,
                                  const std::string& url = "") const {
        // The script and the error file have the same names in every run, so runs must follow one
        // another, and err.txt tells about the latest one.
        Write("s.txt", "wait 5\n" + script);
        // Seed and clock are fixed so that runs repeat exactly. The date, 5 March 2024, is why the
        // tests look at the month key 2024_3 and win the days 3 and 4, which are already past.
        const std::string cmd = std::string(KLONDIKE_BINARY_DIR) +
                                "/klondike --headless --seed 7 --clock 2024-03-05T10:00:00 --size 720x1280" +
                                " --cloud-url " + (url.empty() ? service.Url() : url) + " --data-dir " +
                                Data(folder) + " --script " + File("s.txt") + " > /dev/null 2> " +
                                File("err.txt");
        // std::system gives a wait status, not the exit code, so it has to be taken apart: a run
        // that didn't exit normally and one with a code other than 0 both count as failed.
        const int raw = std::system(cmd.c_str());
        if (WIFEXITED(raw) && WEXITSTATUS(raw) == 0) {
            return testing::AssertionSuccess();
        }
        return testing::AssertionFailure()
               << "the game on " << folder << " failed: " << FileText(dir / "err.txt");
    }
    std::string SignIn() const {
        // The second cloudwait is for requests that start only after the first ones are answered,
        // such as an upload following the sign-in. A dump taken after the first could show keys
        // still pending.
        return std::string(OPEN_SIGN_IN) + "signin ann pw\ncloudwait 5\nwait 1\ncloudwait 5\n";
    }
    std::string Dump(const std::string& name) const {
        // One name gives two files, for example first.ui.json and first.store.json; Read takes
        // them by those full names.
        return "dumpui " + File(name + ".ui.json") + "\ndumpstore " + File(name + ".store.json") + " " +
               CLOUD_KEYS + "\n";
    }
    // A won game from one move before its end (a daily challenge with a date "2024-03-04").
    std::string Win(const std::string& daily = "") const {
        // Without a date the win counts in the statistics alone; with one it also fills that day
        // in the month and adds a crown. The two closing taps clear the boxes that follow a win,
        // so the next command finds the table free.
        return "setup " + File("table.json") + (daily.empty() ? "" : " daily " + daily) +
               "\nwait 0.3\npause\ntapcard 1 1\nautocomplete\nwait 5\ntapbutton rateBox/uiCancel\nwait 1\n"
               "tapbutton gameWin/uiCloseBtn\nwait 1\n";
    }
    // The dump holds a stored record as a JSON text inside JSON, so it takes a second parse before
    // a member such as gameWon can be read.
    static json Parsed(const json& text) { return json::parse(text.get<std::string>()); }
    // Reads the cloud through a client of the test's own, so it shows what the service really
    // holds and not what the game believes it sent. Revisions are left out.
    std::map<std::string, std::string> Record() const {
        std::map<std::string, std::string> values;
        testsupport::CloudPlayer player(service.Url());
        EXPECT_TRUE(player.SignIn("ann", "pw"));
        // A failed read gives an empty map, which then shows up as missing keys in the test that
        // asked.
        for (const auto& [key, e] : player.Read().value_or(CloudEntries{})) {
            values[key] = e.value;
        }
        return values;
    }

    // As a member of the derived class, the service is destroyed before the base class and its
    // dir, so it doesn't lose its folder while running.
    testsupport::CloudService service;
};

TEST_F(CloudSyncScenarioTest, AFirstSignInWithoutACloudRecordShowsTheNewCardFrontAndUploadsEveryKey) {
    // The daily is won before there is any sign-in, so the next run has to send up results that
    // are older than the account's record.
    ASSERT_TRUE(Play("a", Win("2024-03-04")));
    ASSERT_TRUE(Play("a", SignIn() + Dump("first")));
    const json ui = Read("first.ui.json"), store = Read("first.store.json");
    EXPECT_TRUE(ui["screens"]["newCardFront"]["showing"]);
    EXPECT_EQ(ui["login"]["message"], "Signed in.");
    EXPECT_TRUE(ui["login"]["signedIn"]);
    EXPECT_TRUE(ui["login"]["isLogin"]);
    EXPECT_EQ(store["FB_Name"], "ann");
    const auto record = Record();
    for (const char* key : {"userId", "userName", "cardFront", "cardBack", "BgImage", "allTimeCrown",
                            "2024_3", "draw1ModelStats", "draw3ModelStats"}) {
        EXPECT_TRUE(record.contains(key)) << key;
    }
    EXPECT_EQ(record.at("userName"), "ann");
    EXPECT_EQ(json::parse(record.at("draw1ModelStats"))["gameWon"], 1) << "the daily won before the sign-in";
    EXPECT_EQ(record.at("allTimeCrown"), "1");
    EXPECT_EQ(Parsed(store["Cloud_Pending"]), json::array()) << "everything confirmed";
    // Compared as text: the service has to hold exactly what the store does, not merely the same
    // scores.
    EXPECT_EQ(record.at("2024_3"), store["2024_3"]);
    // The picture has to arrive byte for byte; it stays a PNG although the file's name ends in
    // .jpg.
    EXPECT_EQ(FileText(dir / "a" / "Head" / "head.jpg"), TINY_PNG) << "the profile's picture";

    // The next start connects again with the stored token; the fifth style is open to the player.
    ASSERT_TRUE(Play(
        "a", "cloudwait 5\ntapbutton bottom/uiRankBtn\nwait 1\ntapbutton theme/uiCardFrontBtn\nwait 1\n" +
                 Dump("next")));
    const json next = Read("next.ui.json");
    EXPECT_TRUE(next["login"]["isLogin"]);
    EXPECT_TRUE(next["screens"]["cardFrontPicker"]["showing"]);
    // The hidden sign-in button is how the picker shows that the style no longer asks for one.
    EXPECT_FALSE(next["screens"]["cardFrontPicker"]["buttons"]["signBtn"]["visible"]);
}

TEST_F(CloudSyncScenarioTest, ASecondDeviceChoosesBetweenBothSidesFiguresAndEachChoiceDoesWhatItSays) {
    ASSERT_TRUE(Play("a", Win() + SignIn()));
    struct Case {
        const char* button;
        int gamesAfter; // the second device's won games after its choice
        int cloudWonAfter;
    };
    // The second device has won nothing: taking the cloud's data gives it the first one's win; keeping
    // its own replaces the cloud's figures with its zeros.
    for (const Case& c : {Case{"fb_okBtn", 1, 1}, Case{"location_okBtn", 0, 0}}) {
        SCOPED_TRACE(c.button);
        // The second device has to be new in both cases; with the folder of the case before, it
        // would already be signed in and no choice would open.
        std::filesystem::remove_all(Data("b"));
        // The first dump is taken while the choice is still open, the second after the answer and
        // the requests it starts.
        ASSERT_TRUE(Play("b", SignIn() + Dump("choice") + "tapbutton loginDataUse/" + c.button +
                                  "\nwait 1\ncloudwait 5\n" + Dump("chosen")));
        const json choice = Read("choice.ui.json");
        EXPECT_EQ(choice["login"]["dialog"], "UI_LoginDataUse");
        EXPECT_FALSE(choice["login"]["signedIn"]) << "not before the choice";
        const json labels = choice["screens"]["loginDataUse"]["labels"];
        EXPECT_EQ(labels["uiCloudPlayed"], "1");
        EXPECT_EQ(labels["uiLocalPlayed"], "0");
        // The mark of the first sign-in may not be stored before the answer, or a game closed at
        // this point would start next time as if the choice had been made.
        EXPECT_TRUE(Read("choice.store.json")["First_Login"].is_null());

        const json chosen = Read("chosen.store.json");
        EXPECT_TRUE(Read("chosen.ui.json")["login"]["signedIn"]);
        EXPECT_EQ(Parsed(chosen["draw1ModelStats"])["gameWon"], c.gamesAfter);
        EXPECT_EQ(json::parse(Record().at("draw1ModelStats"))["gameWon"], c.cloudWonAfter);
    }
}

TEST_F(CloudSyncScenarioTest, WithoutAServiceTheSignInFailsAndThePlayerStaysSignedOut) {
    // The port is read while the service still runs, and the stop comes after it, so the address
    // is well formed but nobody answers there.
    const std::string nowhere = "http://127.0.0.1:" + std::to_string(service.Port());
    service.Stop();
    ASSERT_TRUE(Play("a", std::string(OPEN_SIGN_IN) + "wait 301\n" + Dump("failed"), nowhere));
    const json ui = Read("failed.ui.json");
    EXPECT_EQ(ui["login"]["dialog"], "UIMessageBoxNYLogin");
    EXPECT_EQ(ui["login"]["message"], "Signing in failed. Please try again.");
    EXPECT_FALSE(ui["login"]["signedIn"]);
    EXPECT_FALSE(ui["login"]["isLogin"]);
    EXPECT_FALSE(ui["flags"]["isLogin"]) << "the browser's flag is cleared";
}

TEST_F(CloudSyncScenarioTest, ChangesMadeWhileTheServiceIsDownGoUpWithTheirCurrentValuesLater) {
    ASSERT_TRUE(Play("a", SignIn()));
    // The address is taken before the stop and handed to the offline run, which then meets a
    // service that has gone and not a different one.
    const std::string gone = service.Url();
    service.Stop();
    ASSERT_TRUE(Play("a", Win() + "cloudwait 5\n" + Dump("offline"), gone));
    const json offline = Read("offline.store.json");
    // The two flags part here: signedIn says the player has an account on this device and holds
    // through the outage, while isLogin says the service has answered in this run.
    EXPECT_TRUE(Read("offline.ui.json")["login"]["signedIn"]);
    EXPECT_FALSE(Read("offline.ui.json")["login"]["isLogin"]);
    EXPECT_TRUE(Parsed(offline["Cloud_Pending"]).size() > 0u) << "the win is remembered for the cloud";
    ASSERT_TRUE(service.Restart());
    // No new win and no new sign-in: the stored token and the remembered keys have to be enough to
    // bring the earlier win up.
    ASSERT_TRUE(Play("a", "cloudwait 5\nwait 1\ncloudwait 5\n" + Dump("online")));
    EXPECT_TRUE(Read("online.ui.json")["login"]["isLogin"]);
    EXPECT_EQ(Parsed(Read("online.store.json")["Cloud_Pending"]), json::array());
    // Exactly 1: the win made offline arrives and isn't counted a second time when it is merged.
    EXPECT_EQ(json::parse(Record().at("draw1ModelStats"))["gameWon"], 1);
}

TEST_F(CloudSyncScenarioTest, TwoDevicesWinningDifferentDaysOfflineBothKeepBothDaysAndEveryWin) {
    ASSERT_TRUE(Play("a", SignIn()));
    // Device b takes the cloud's data so that both start from the same synced record with no wins,
    // the base of the later merge.
    ASSERT_TRUE(Play("b", SignIn() + "tapbutton loginDataUse/fb_okBtn\nwait 1\ncloudwait 5\n"));
    const std::string gone = service.Url();
    service.Stop();
    ASSERT_TRUE(Play("a", Win("2024-03-04"), gone));
    ASSERT_TRUE(Play("b", Win("2024-03-03"), gone));
    ASSERT_TRUE(service.Restart());
    const std::string sync = "cloudwait 5\nwait 1\ncloudwait 5\n";
    // Three runs are needed. The first puts a's win in the cloud; b then merges its own with it, 0
    // + 1 + 1 = 2, and sends the result up. Device a knew nothing of b's win in its first run and
    // has to sync again to get it.
    ASSERT_TRUE(Play("a", sync));
    ASSERT_TRUE(Play("b", sync + Dump("b")));
    ASSERT_TRUE(Play("a", sync + Dump("a")));
    for (const char* device : {"a", "b"}) {
        SCOPED_TRACE(device);
        const json store = Read(std::string(device) + ".store.json");
        const json month = Parsed(store["2024_3"]);
        // The month counts from 0, so the 3rd is at index 2 and the 4th at index 3.
        EXPECT_GT(month[2].get<int>(), 0) << "the 3rd, won on b";
        EXPECT_GT(month[3].get<int>(), 0) << "the 4th, won on a";
        EXPECT_EQ(Parsed(store["draw1ModelStats"])["gameWon"], 2);
        // The days differ, so neither crown is taken off as a double.
        EXPECT_EQ(Parsed(store["allTimeCrown"]), 2);
    }
    const auto record = Record();
    EXPECT_EQ(json::parse(record.at("draw1ModelStats"))["gameWon"], 2);
    EXPECT_EQ(record.at("2024_3"), Read("a.store.json")["2024_3"].get<std::string>());
}

TEST_F(CloudSyncScenarioTest, TheTokenIsKeptOnlyInTheSecretStoreAndGoesWithTheSignOut) {
    ASSERT_TRUE(Play("a", SignIn() + Dump("in")));
    const std::filesystem::path secrets = dir / "a" / "secrets";
    // The secrets folder's whole content is taken as the token, which works as long as nothing
    // else is kept there.
    const std::string token = AllFilesUnder(secrets);
    // The length comes first because an empty text is found in every text, and the search below
    // would then say nothing about a leak.
    ASSERT_GE(token.size(), 16u) << "the token is in the secret store's file";
    // Checked while signed in, so that the missing picture at the end shows it was removed and not
    // that it had never been there.
    ASSERT_TRUE(std::filesystem::exists(dir / "a" / "Head" / "head.jpg"));
    // The dumps lie beside the data folder and not in it, so they are added by hand; the secrets
    // folder is left out because the token belongs there.
    const std::string outside =
        AllFilesUnder(dir / "a", secrets) + FileText(File("in.ui.json")) + FileText(File("in.store.json"));
    EXPECT_EQ(outside.find(token), std::string::npos) << "the token leaked into the store, the log or a dump";
    ASSERT_TRUE(Play("a", "tapbutton bottom/uiOptionBtn\nwait 1\ntapbutton options/FBLoginBtn\nwait 1\n"
                          "tapbutton login/uiLogoutBtn\nwait 1\n" +
                              Dump("out")));
    // The folder itself has to outlive the sign-out, since walking a missing one throws; it is its
    // content that must be gone.
    EXPECT_EQ(AllFilesUnder(secrets), "") << "signing out removes the token";
    EXPECT_FALSE(Read("out.ui.json")["login"]["signedIn"]);
    EXPECT_FALSE(std::filesystem::exists(dir / "a" / "Head" / "head.jpg"));
}

} // namespace
} // namespace game::test
