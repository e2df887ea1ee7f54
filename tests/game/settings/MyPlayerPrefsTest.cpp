// Tests of the static store layer: booleans as 1 and 0, pending writes and flushed ones.
#include "game/settings/MyPlayerPrefs.h"

#include "tests/game/GameTestFixture.h"

#include <functional>

namespace game::test {
namespace {

using MyPlayerPrefsTest = GameTest;

// The value 1 is the one stored integer that reads as true. The rows with 2, 0 and -1 pass true as
// the default and still expect false, so a stored number overrides the default.
TEST_F(MyPlayerPrefsTest, GetBoolIsTrueOnlyForAStoredOne) {
    const struct {
        const char* what;
        std::function<void()> store;
        bool defaultValue, expected;
    } cases[] = {
        {"1", [this] { store.SetInt("k", 1); }, false, true},
        {"2", [this] { store.SetInt("k", 2); }, true, false},
        {"0", [this] { store.SetInt("k", 0); }, true, false},
        {"-1", [this] { store.SetInt("k", -1); }, true, false},
        {"absent, default true", [] {}, true, true},
        {"absent, default false", [] {}, false, false},
        {"a text, default true", [this] { store.SetString("k", "1"); }, true, true},
    };
    for (const auto& c : cases) {
        // The store is shared by all rows, and the two absent rows store nothing themselves.
        // Without this clearing, the -1 of the row before would still be under "k" and the row
        // with default true would read false.
        store.DeleteAll();
        c.store();
        EXPECT_EQ(MyPlayerPrefs::GetBool("k", c.defaultValue), c.expected) << c.what;
    }
}

TEST_F(MyPlayerPrefsTest, SetLeavesTheChangePendingAndSaveFlushesIt) {
    MyPlayerPrefs::SetBool("DedlAnim", true);
    MyPlayerPrefs::SetString("FB_Name", "Ann");
    EXPECT_EQ(store.ops, (std::vector<std::string>{"DedlAnim=1", "FB_Name=Ann"}));

    // Forgetting the two Set writes leaves just the Save calls in the list. Each Save is a write
    // followed by its own flush, so three saves give three flushes, not one at the end.
    store.ops.clear();
    MyPlayerPrefs::SaveBool("DedlAnim", false);
    MyPlayerPrefs::SaveInt("First_Login", 3);
    MyPlayerPrefs::SaveString("headUrl", "u");
    EXPECT_EQ(store.ops, (std::vector<std::string>{"DedlAnim=0", "Flush", "First_Login=3", "Flush",
                                                   "headUrl=u", "Flush"}));
    EXPECT_EQ(MyPlayerPrefs::GetInt("First_Login", 0), 3);
    EXPECT_EQ(MyPlayerPrefs::GetString("headUrl", ""), "u");
    EXPECT_EQ(MyPlayerPrefs::GetString("missing", "fallback"), "fallback");

    ASSERT_TRUE(MyPlayerPrefs::HasKey("headUrl"));
    MyPlayerPrefs::DeleteKey("headUrl");
    EXPECT_FALSE(MyPlayerPrefs::HasKey("headUrl"));
}

TEST_F(MyPlayerPrefsTest, WithoutAStoreReadsGiveDefaultsAndWritesAreDropped) {
    LogCapture log;
    // The fixture's own store object lives on and is merely unhooked from the engine. That is why
    // its operation list can be checked at the end to show that the dropped SaveInt never reached
    // it.
    engine->GetServices().store = nullptr;
    EXPECT_EQ(MyPlayerPrefs::GetInt("hint", 7), 7);
    EXPECT_TRUE(MyPlayerPrefs::GetBool("sound", true));
    MyPlayerPrefs::SaveInt("hint", 1);
    EXPECT_FALSE(MyPlayerPrefs::HasKey("hint"));
    EXPECT_TRUE(log.Contains("====ex="));
    EXPECT_TRUE(store.ops.empty());
}

} // namespace
} // namespace game::test
