// Tests of a store that can be read but not written: the game restores what it held, tells the
// player once, and never touches the file.
#include "game/settings/StoreWarning.h"

#include "engine/res/Localization.h"
#include "game/control/SavedGame.h"
#include "game/deals/SolvableData.h"
#include "game/deals/Utils.h"
#include "game/screens/UIMessageBox.h"
#include "game/settings/GameSetting.h"
#include "game/stats/Stats.h"
#include "tests/game/TableFixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace game::test {
namespace {
namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class StoreWarningTest : public TableTest {
  protected:
    StoreWarningTest() : TableTest(false) {
        Utils::Seed(20240305);
        dir = fs::temp_directory_path() / ("klondike-store-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~StoreWarningTest() override {
        StoreWarning::showMessageBox = nullptr;
        store.Use(eng::MakeMemoryStore());
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Every file of the store folder with its size and a digest of its bytes.
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string bytes = ReadBytes(entry.path());
            files[entry.path().filename().string()] = std::to_string(bytes.size()) + " bytes, digest " +
                                                      std::to_string(std::hash<std::string>{}(bytes));
        }
        return files;
    }

    // How many times this run has told the player.
    int Told() const {
        return static_cast<int>(std::count_if(log.lines.begin(), log.lines.end(), [](const std::string& l) {
            return l.find("==store== progress cannot be saved") != std::string::npos;
        }));
    }

    fs::path dir;
};

TEST_F(StoreWarningTest, AReadOnlyStoreRestoresTheGameTellsThePlayerOnceAndLosesNothing) {
    const fs::path file = dir / "prefs.sqlite";
    store.Use(eng::OpenSqliteStore(file));
    Relaunch();
    ASSERT_TRUE(RunUntil([] { return !SolvableData::Instance()->roundList.empty(); }));
    gc->StartNewGame(false);
    ASSERT_TRUE(RunUntil([this] { return !gc->autoPlaying && !gc->IsDealing(); }));
    static_cast<CardDeck*>(Pile(STOCK))->OnTapCard(Pile(STOCK)->GetTopCard());
    Frames(30);
    GameSetting::Instance()->sound = 0;
    GameSetting::Instance()->Save();
    std::vector<std::string> piles;
    for (int i = 0; i < MoveRule::PILE_COUNT; ++i) {
        piles.push_back(Pile(i)->ToJsonString());
    }
    const std::string history = MoveHistory::Instance()->ToJsonString();
    engine->SendApplicationPause(true);
    EXPECT_EQ(Told(), 0) << "a store that writes says nothing";
    store.Use(eng::MakeMemoryStore()); // the program ends
    const std::map<std::string, std::string> before = Files();

    store.Use(eng::OpenSqliteStore(file, eng::StoreAccess::readOnly));
    // A language table in place before the scene wakes: the sentence is the player's language, the
    // reason the store's own words.
    eng::Localization table;
    ASSERT_TRUE(table.Load("key,English\nstore_cannotSave,Saving is off\n", nullptr));
    Relaunch([&] { engine->GetServices().localization = &table; });
    struct Unhook {
        eng::Engine* e;
        ~Unhook() { e->GetServices().localization = nullptr; }
    } unhook{engine.get()};
    Frames(10);
    for (int i = 0; i < MoveRule::PILE_COUNT; ++i) {
        EXPECT_EQ(Pile(i)->ToJsonString(), piles[static_cast<std::size_t>(i)]) << "pile " << i;
    }
    EXPECT_EQ(MoveHistory::Instance()->ToJsonString(), history);
    EXPECT_EQ(GameSetting::Instance()->sound, 0) << "the settings are read too";
    EXPECT_EQ(Told(), 1) << "told as the game starts";
    ASSERT_NE(gc->uiMessageBox, nullptr);
    EXPECT_TRUE(gc->uiMessageBox->IsShowing()) << "in the notice box";
    const std::string shown = gc->uiMessageBox->uiText ? gc->uiMessageBox->uiText->Text() : "";
    EXPECT_NE(shown.find("Saving is off: opened read-only"), std::string::npos) << shown;

    // Play and saves go on in memory; the player is not told again, and the file stays as it was.
    static_cast<CardDeck*>(Pile(STOCK))->OnTapCard(Pile(STOCK)->GetTopCard());
    Frames(30);
    engine->SendApplicationPause(true);
    engine->SendApplicationPause(false);
    engine->SendApplicationPause(true);
    EXPECT_EQ(MoveHistory::Instance()->Count(), 2);
    EXPECT_EQ(Told(), 1);
    store.Use(eng::MakeMemoryStore());
    EXPECT_EQ(Files(), before);
}

} // namespace
} // namespace game::test
