// Tests of the settings: defaults, the first-game rule, saving and reloading, and the setters.
#include "game/settings/GameSetting.h"

#include "game/control/GameControl.h"
#include "tests/game/GameTestFixture.h"

#include <algorithm>
#include <functional>

namespace game::test {
namespace {

class GameSettingTest : public GameTest {
  protected:
    // The pointer is static and outlives the test, while the controller belongs to this test's
    // engine. Without the reset the next test's setters would find a controller that is gone. This
    // runs before the base fixture is torn down.
    ~GameSettingTest() override { GameControl::gameControl = nullptr; }
};

// Every key in the order Save writes it, with the value of a fresh install.
const std::vector<std::string> DEFAULT_SAVE = {
    "hint=0",
    "sound=1",
    "cardMode=1",
    "timeMoves=1",
    "leftHanded=0",
    "scoring=1",
    "backdrop=BG01",
    "cardback=Card-Back-BG-01",
    "style=0",
    "googleSigned=0",
    "notify=1",
    "rateNotice=1",
    "newCardbackNotice=1",
    "firstPlay=0",
    "lastDailyNotice=",
    "language=",
    "inviteNotice=1",
    "newInviteCardbackNotice=1",
    "orientation=0",
    "gameStart=0",
    "firstGameComplete=0",
    "firstGameStart=0",
    "gameCompleteNumber=0",
    "Flush",
};

TEST_F(GameSettingTest, FreshInstallLoadsTheDefaultsAndSavesThemInOrderWithOneFlush) {
    GameSetting* s = GameSetting::Instance();
    ASSERT_NE(s, nullptr);
    // The settings are loaded when the instance is first asked for. An empty log shows that
    // defaults stay in memory until something saves.
    EXPECT_TRUE(store.ops.empty()) << "loading must not write";
    s->Save();
    // The whole log is compared, so an extra key, a changed order or a second flush fails as well
    // as a wrong value.
    EXPECT_EQ(store.ops, DEFAULT_SAVE);
    EXPECT_EQ(s->GetOrientation(), 0);
}

TEST_F(GameSettingTest, SavedValuesSurviveARestart) {
    GameSetting* s = GameSetting::Instance();
    // Each value below differs from its default, so a key that is not saved or not read back shows
    // up as the default. The four counters get 11 to 14, so a mix-up between them shows too.
    s->hint = 1;
    s->sound = 0;
    s->cardMode = 3;
    s->timeMoves = 7;
    s->leftHanded = 1;
    s->scoring = 8;
    s->backdrop = "BG05";
    s->cardback = "Card-Back-BG-03";
    s->style = 4;
    s->googleSigned = 9;
    s->notify = 0;
    s->rateNotice = 0;
    s->newCardbackNotice = 0;
    s->firstPlay = 2;
    s->lastDailyNotice = "2024-3-2";
    s->language = "French";
    s->inviteNotice = 0;
    s->newInviteCardbackNotice = 0;
    s->orientation = 2;
    s->gameStart = 11;
    s->firstGameStart = 12;
    s->firstGameComplete = 13;
    s->gameCompleteNumber = 14;
    s->Save();
    // 23 keys and one flush.
    ASSERT_EQ(store.ops.size(), 24u);
    EXPECT_EQ(store.ops.back(), "Flush");

    // Stands for a restart: the store keeps its contents, and the settings are fetched anew
    // instead of through s, so the values below come from the stored keys.
    OpenEngine();
    const GameSetting* r = GameSetting::Instance();
    EXPECT_EQ(r->hint, 1);
    EXPECT_EQ(r->sound, 0);
    EXPECT_EQ(r->cardMode, 3);
    EXPECT_EQ(r->timeMoves, 7);
    EXPECT_EQ(r->leftHanded, 1);
    EXPECT_EQ(r->scoring, 8);
    EXPECT_EQ(r->backdrop, "BG05");
    EXPECT_EQ(r->cardback, "Card-Back-BG-03");
    EXPECT_EQ(r->style, 4);
    EXPECT_EQ(r->googleSigned, 9);
    EXPECT_EQ(r->notify, 0);
    EXPECT_EQ(r->rateNotice, 0);
    EXPECT_EQ(r->newCardbackNotice, 0);
    EXPECT_EQ(r->firstPlay, 2);
    EXPECT_EQ(r->lastDailyNotice, "2024-3-2");
    EXPECT_EQ(r->language, "French");
    EXPECT_EQ(r->inviteNotice, 0);
    EXPECT_EQ(r->newInviteCardbackNotice, 0);
    EXPECT_EQ(r->orientation, 2);
    EXPECT_EQ(r->gameStart, 11);
    EXPECT_EQ(r->firstGameStart, 12);
    EXPECT_EQ(r->firstGameComplete, 13);
    EXPECT_EQ(r->gameCompleteNumber, 14);
}

TEST_F(GameSettingTest, AValueOfTheWrongKindReadsAsTheDefault) {
    // Both keys must be stored before the first call of Instance, which is when the settings are
    // read. A text in place of a number, and a number in place of a text, count as no value.
    store.SetString("cardMode", "3");
    store.SetInt("backdrop", 5);
    const GameSetting* s = GameSetting::Instance();
    EXPECT_EQ(s->cardMode, 1);
    EXPECT_EQ(s->backdrop, "BG01");
}

TEST_F(GameSettingTest, ANumberTheGameNeverWritesReadsAsTheDefault) {
    const struct {
        const char* key;
        int stored;
        // Lets one loop check a different field for each row.
        int GameSetting::*field;
        int expected;
    } cases[] = {
        {"cardMode", 2, &GameSetting::cardMode, 1},
        {"cardMode", 3, &GameSetting::cardMode, 3},
        {"cardMode", -2147483647, &GameSetting::cardMode, 1},
        {"sound", 2, &GameSetting::sound, 1},
        {"style", 5, &GameSetting::style, 0},
        {"style", 4, &GameSetting::style, 4},
        {"orientation", 3, &GameSetting::orientation, 0},
        {"firstPlay", -1, &GameSetting::firstPlay, 0},
        {"gameStart", 2147483647, &GameSetting::gameStart, 2147483647},
        {"scoring", -9, &GameSetting::scoring, -9}, // kept and stored, whatever it holds
    };
    for (const auto& c : cases) {
        // Without a new engine the settings loaded for the previous row would answer, and the
        // stored number would never be read.
        OpenEngine();
        store.SetInt(c.key, c.stored);
        LogCapture log;
        EXPECT_EQ(GameSetting::Instance()->*c.field, c.expected) << c.key << " " << c.stored;
        // A line is logged exactly when the number is replaced: cardMode 2 reads as 1 and is
        // logged, while scoring -9 is kept and stays silent.
        EXPECT_EQ(log.Contains("====ex=setting " + std::string(c.key)), c.stored != c.expected) << c.key;
        // The store outlives the engine, so a key left here would add its own log line or value to
        // later rows.
        store.DeleteKey(c.key);
    }
}

TEST_F(GameSettingTest, FirstGameRule) {
    // Marks a key that is not written at all. This differs from a stored 0, which the last row
    // tests.
    constexpr int ABSENT = -1;
    struct Case {
        int firstPlay, storedStart, storedComplete, start, complete;
    };
    // Each counter is decided by itself. With firstPlay 4 and a stored start of 2, the start stays
    // 2 while the missing complete counter becomes 10. With firstPlay 3 the missing counters stay
    // 0, since the rule needs more than three.
    const Case cases[] = {
        {4, ABSENT, ABSENT, 10, 10}, // past three deals, no counters yet
        {3, ABSENT, ABSENT, 0, 0},   // three deals is not past the first game
        {4, 2, ABSENT, 2, 10},       // a stored counter wins
        {0, 2, 5, 2, 5},
        {9, 0, 1, 10, 1}, // a stored 0 counts as no counter
    };
    for (const Case& c : cases) {
        store.DeleteAll();
        store.SetInt("firstPlay", c.firstPlay);
        if (c.storedStart != ABSENT) {
            store.SetInt("firstGameStart", c.storedStart);
        }
        if (c.storedComplete != ABSENT) {
            store.SetInt("firstGameComplete", c.storedComplete);
        }
        // Comes after the store is filled, so that the new settings load this case's keys.
        OpenEngine();
        const GameSetting* s = GameSetting::Instance();
        EXPECT_EQ(s->firstGameStart, c.start) << "firstPlay " << c.firstPlay << ", stored " << c.storedStart;
        EXPECT_EQ(s->firstGameComplete, c.complete)
            << "firstPlay " << c.firstPlay << ", stored " << c.storedComplete;
    }
}

TEST_F(GameSettingTest, SettersDoNothingForAnEqualValueAndSaveWholeOtherwise) {
    struct Case {
        const char* name;
        // The first call passes the default value and the second a different one; savedAs is the
        // line that the second must leave in the log.
        std::function<void(GameSetting&)> same, other;
        std::function<bool(const GameSetting&)> changed;
        const char* savedAs;
    };
    const Case cases[] = {
        {"SetCardback", [](GameSetting& s) { s.SetCardback("Card-Back-BG-01"); },
         [](GameSetting& s) { s.SetCardback("Card-Back-BG-07"); },
         [](const GameSetting& s) { return s.cardback == "Card-Back-BG-07"; }, "cardback=Card-Back-BG-07"},
        {"SetCardFront", [](GameSetting& s) { s.SetCardFront(0); }, [](GameSetting& s) { s.SetCardFront(3); },
         [](const GameSetting& s) { return s.style == 3; }, "style=3"},
        {"SetBackdrop", [](GameSetting& s) { s.SetBackdrop("BG01"); },
         [](GameSetting& s) { s.SetBackdrop("BG09"); },
         [](const GameSetting& s) { return s.backdrop == "BG09"; }, "backdrop=BG09"},
        {"SetLanguage", [](GameSetting& s) { s.SetLanguage(""); },
         [](GameSetting& s) { s.SetLanguage("German"); },
         [](const GameSetting& s) { return s.language == "German"; }, "language=German"},
        {"SetOrientation", [](GameSetting& s) { s.SetOrientation(0); },
         [](GameSetting& s) { s.SetOrientation(7); }, [](const GameSetting& s) { return s.orientation == 7; },
         "orientation=7"},
    };
    for (const Case& c : cases) {
        OpenEngine();
        // An empty store makes the settings start from their defaults, which the same-value call
        // relies on. Done before Instance, because a later wipe would not change fields already
        // loaded.
        store.DeleteAll();
        GameSetting& s = *GameSetting::Instance();
        store.ops.clear();
        c.same(s);
        EXPECT_TRUE(store.ops.empty()) << c.name;
        c.other(s);
        EXPECT_TRUE(c.changed(s)) << c.name;
        // At least 24 and not exactly: with no sign-in keys stored, SetCardFront adds one more
        // write after the flush.
        ASSERT_GE(store.ops.size(), 24u) << c.name;
        EXPECT_EQ(store.ops[23], "Flush") << c.name;
        // Searches only the 23 entries before the flush, so the new value must be part of the save
        // that gets flushed.
        EXPECT_NE(std::find(store.ops.begin(), store.ops.begin() + 23, c.savedAs), store.ops.begin() + 23)
            << c.name;
    }
}

TEST_F(GameSettingTest, ThemeSettersReachTheControllerWhenThereIsOne) {
    GameSetting& s = *GameSetting::Instance();
    s.SetBackdrop("BG02"); // no controller yet: only the setting changes
    EXPECT_EQ(store.GetString("backdrop", ""), "BG02");

    // From here a controller exists. The checks still look at the store, since having a controller
    // must not keep a setting from being saved.
    GameControl::gameControl = engine->CreateObject("GameControl")->AddComponent<GameControl>();
    s.SetBackdrop("BG03");
    s.SetCardback("Card-Back-BG-02");
    EXPECT_EQ(store.GetString("backdrop", ""), "BG03");
    EXPECT_EQ(store.GetString("cardback", ""), "Card-Back-BG-02");
}

TEST_F(GameSettingTest, LookChangesAreToldAfterTheSaveAndOnlyToTheLatestSubscriber) {
    GameSetting& s = *GameSetting::Instance();
    // Each piece of news lands in the store's log, so its place after the flush shows.
    auto news = [this](const char* tag) {
        // All three hooks write to the store's log, each with its own tag and word, so one entry
        // tells who heard, what was heard and when.
        return GameSetting::Hooks{[this, tag] { store.ops.push_back(std::string(tag) + " cardback"); },
                                  [this, tag] { store.ops.push_back(std::string(tag) + " front"); },
                                  [this, tag] { store.ops.push_back(std::string(tag) + " backdrop"); }};
    };
    // Both keys make the player signed in. Signed out, SetCardFront would add nologincardfront to
    // the log and the counts below would not hold for it.
    store.SetString("FB_Name", "Ann");
    store.SetInt("First_Login", 1);
    // Only the addresses matter: they identify the subscribers, and the numbers are not used.
    int first = 0, second = 0;
    s.Subscribe(&first, news("first"));
    // Replaces the first subscriber instead of joining it. Unsubscribing the first afterwards must
    // therefore compare owners, or it would remove the second one's hooks.
    s.Subscribe(&second, news("second"));
    s.Unsubscribe(&first); // gone already: the second keeps hearing
    const struct {
        std::function<void(GameSetting&)> change;
        const char* heard;
    } cases[] = {
        {[](GameSetting& g) { g.SetCardback("Card-Back-BG-05"); }, "second cardback"},
        {[](GameSetting& g) { g.SetCardFront(2); }, "second front"},
        {[](GameSetting& g) { g.SetBackdrop("BG04"); }, "second backdrop"},
    };
    for (const auto& c : cases) {
        store.ops.clear();
        c.change(s);
        // 23 keys, the flush and one piece of news. The news at index 24 comes after the flush at
        // 23, so a listener that reads the store finds the new value there.
        ASSERT_EQ(store.ops.size(), 25u) << c.heard << ": signed in, so no extra key";
        EXPECT_EQ(store.ops[23], "Flush") << c.heard;
        EXPECT_EQ(store.ops[24], c.heard);
        store.ops.clear();
        // The same change again now passes the current value, so neither a save nor news may
        // follow.
        c.change(s);
        EXPECT_TRUE(store.ops.empty()) << c.heard << ": an equal value is no news";
    }
    s.Unsubscribe(&second);
    store.ops.clear();
    // BG05 differs from the BG04 set in the loop, so a save does happen; only the 25th entry is
    // gone.
    s.SetBackdrop("BG05");
    EXPECT_EQ(store.ops.size(), 24u) << "nobody subscribed: only the setting changes";
}

TEST_F(GameSettingTest, CardFrontIsRememberedSeparatelyOnlyWhileSignedOut) {
    GameSetting& s = *GameSetting::Instance();
    GameControl* control = engine->CreateObject("GameControl")->AddComponent<GameControl>();
    GameControl::gameControl = control;

    // Signed in means both sign-in keys stored, whatever the controller's flag for the sign-in screens.
    store.SetString("FB_Name", "Ann");
    store.SetInt("First_Login", 1);
    s.SetCardFront(4);
    EXPECT_FALSE(store.HasKey("nologincardfront"));

    // Taking away one of the two keys is enough to be signed out, even though the name is still
    // stored.
    store.DeleteKey("First_Login");
    control->isLogin = true; // the sign-in screens are up: still signed out
    store.ops.clear();
    // Must differ from the 4 set above, since an equal value would return before anything is
    // written.
    s.SetCardFront(2);
    ASSERT_EQ(store.ops.size(), 25u);
    EXPECT_EQ(store.ops[23], "Flush");
    EXPECT_EQ(store.ops[24], "nologincardfront=2") << "written after the save, without a flush of its own";
}

TEST_F(GameSettingTest, OrientationIsStoredWhateverItsValueAndReportedByName) {
    LogCapture log;
    // The setter takes a number without a name and stores it unchanged. The range is checked only
    // on loading, where a stored 3 reads as 0 in the earlier table.
    GameSetting::Instance()->SetOrientation(7);
    EXPECT_EQ(store.GetInt("orientation", 0), 7);
    EXPECT_TRUE(log.Contains("orientation null"));
    EXPECT_EQ(GameSetting::OrientationName(0), "portrait");
    EXPECT_EQ(GameSetting::OrientationName(1), "landscape");
    EXPECT_EQ(GameSetting::OrientationName(2), "auto");
    EXPECT_EQ(GameSetting::OrientationName(7), "null");
    EXPECT_EQ(GameSetting::OrientationName(-1), "null");
}

TEST_F(GameSettingTest, CompleteCounterSaturatesAndDoesNotSave) {
    GameSetting& s = *GameSetting::Instance();
    // The sum stops at the maximum, also when the step would jump past it: two below the maximum
    // plus 5 gives the maximum, not three more.
    const struct {
        int before, add, after;
    } cases[] = {
        {0, 1, 1},
        {GameSetting::COMPLETE_NUMBER_MAX - 1, 1, GameSetting::COMPLETE_NUMBER_MAX},
        {GameSetting::COMPLETE_NUMBER_MAX, 1, GameSetting::COMPLETE_NUMBER_MAX},
        {GameSetting::COMPLETE_NUMBER_MAX - 2, 5, GameSetting::COMPLETE_NUMBER_MAX},
    };
    for (const auto& c : cases) {
        s.gameCompleteNumber = c.before;
        s.AddCompleteTime(c.add);
        EXPECT_EQ(s.gameCompleteNumber, c.after) << c.before << " + " << c.add;
    }
    // The counter changes in memory only; it reaches the store with the next save of the settings.
    EXPECT_TRUE(store.ops.empty());
}

} // namespace
} // namespace game::test
