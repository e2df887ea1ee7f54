// Tests of the shared helpers: the random source and shuffle, time, texts and positions.
#include "game/deals/Utils.h"

#include "engine/res/Localization.h"
#include "tests/game/GameTestFixture.h"

#include <algorithm>
#include <numeric>
#include <set>

namespace game::test {
namespace {

using UtilsTest = GameTest;

std::vector<int> Pack() {
    std::vector<int> pack(52);
    // Ascending values make an unshuffled pack easy to recognise.
    std::iota(pack.begin(), pack.end(), 0);
    return pack;
}

TEST_F(UtilsTest, ShuffleIsAPermutationRepeatedExactlyBySeed) {
    Utils::Seed(42);
    std::vector<int> a = Pack();
    Utils::Shuffle(a);
    EXPECT_NE(a, Pack());
    // The temporary pack lives until the whole call has been evaluated, so its iterator stays
    // valid.
    EXPECT_TRUE(std::is_permutation(a.begin(), a.end(), Pack().begin()));

    // Seeding again restarts the sequence; without it the second shuffle would continue from where
    // the first one stopped.
    Utils::Seed(42);
    std::vector<int> b = Pack();
    Utils::Shuffle(b);
    EXPECT_EQ(a, b);

    Utils::Seed(43);
    std::vector<int> c = Pack();
    Utils::Shuffle(c);
    EXPECT_NE(a, c);
}

TEST_F(UtilsTest, ASeedGivesTheSameNumbersEverywhere) {
    // Known answers: a seeded run (a replayed script, a benchmark signature) must deal the same
    // cards on every platform and after every refactoring of the draw or the shuffle.
    Utils::Seed(1);
    std::vector<int> draws;
    for (int i = 0; i < 5; ++i) {
        draws.push_back(Utils::GetRandomInt(52));
    }
    EXPECT_EQ(draws, (std::vector<int>{32, 26, 50, 34, 36}));

    Utils::Seed(9);
    // The expected order depends on how many numbers the shuffle draws and in which direction it
    // walks, so a change to either shows up here.
    std::vector<int> ten{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    Utils::Shuffle(ten);
    EXPECT_EQ(ten, (std::vector<int>{5, 4, 6, 7, 8, 1, 2, 9, 0, 3}));

    std::vector<std::string> one{"only"};
    Utils::Shuffle(one);
    EXPECT_EQ(one, std::vector<std::string>{"only"});
}

TEST_F(UtilsTest, RandomIntStaysInRangeAndReachesEveryValue) {
    Utils::Seed(1);
    std::set<int> seen;
    for (int i = 0; i < 600; ++i) {
        const int r = Utils::GetRandomInt(6);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 6);
        seen.insert(r);
    }
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(Utils::GetRandomInt(1), 0);
    // A bound of zero or less leaves no value to choose from, and the answer is 0 instead of a
    // failure.
    EXPECT_EQ(Utils::GetRandomInt(0), 0);
    EXPECT_EQ(Utils::GetRandomInt(-3), 0);
}

TEST_F(UtilsTest, UnixTimeComesFromTheEngineClockInWholeSeconds) {
    // The fixture's clock starts on 2 March 2024 at 09:05:03; the sum, 1709370303, still fits an
    // int.
    const int start = static_cast<int>(eng::DaysFromCivil(2024, 3, 2) * 86400 + 9 * 3600 + 5 * 60 + 3);
    EXPECT_EQ(Utils::GetUnixTime(), start);
    clock->AdvanceMilliseconds(1999);
    // 1.999 seconds count as one: the fraction is cut off, not rounded.
    EXPECT_EQ(Utils::GetUnixTime(), start + 1);
}

TEST_F(UtilsTest, FormatTimeShowsMinutesAndSecondsWithTwoDigitsAtLeast) {
    const struct {
        int seconds;
        // Minutes aren't carried into hours: 6000 seconds are 100 minutes, and the field grows to
        // three digits.
        const char* text;
    } cases[] = {{0, "00:00"}, {5, "00:05"}, {59, "00:59"}, {75, "01:15"}, {3599, "59:59"}, {6000, "100:00"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::FormatTime(c.seconds), c.text) << c.seconds;
    }
}

TEST_F(UtilsTest, LocalizedTextFallsBackToTheKey) {
    EXPECT_EQ(Utils::GetLocalizationValue("NEW_GAME"), "NEW_GAME") << "no table at all";

    eng::Localization loc;
    ASSERT_TRUE(loc.Load("key,English,French\nNEW_GAME,New game,Nouvelle partie\nBLANK,,\n", nullptr));
    ASSERT_TRUE(loc.SetLanguage("French"));
    // The engine holds only the address of this local table, so it must be cleared before the test
    // returns. The assertions that can leave early all come before this line, and the checks after
    // it let the test run on to the reset.
    engine->GetServices().localization = &loc;
    EXPECT_EQ(Utils::GetLocalizationValue("NEW_GAME"), "Nouvelle partie");
    // The key is in the table but its French text is empty, which counts as missing.
    EXPECT_EQ(Utils::GetLocalizationValue("BLANK"), "BLANK");
    EXPECT_EQ(Utils::GetLocalizationValue("MISSING"), "MISSING");
    engine->GetServices().localization = nullptr;
}

TEST_F(UtilsTest, PositionsAreEqualWhenTheirWholePartsAre) {
    // Parts are cut toward zero, not floored: -0.5 and 0.5 both become 0, while -1.2 and -0.9
    // become -1 and 0. Closeness doesn't help, as 4.99 and 5 give 4 and 5.
    const struct {
        eng::Vec3 a, b;
        bool equal;
    } cases[] = {
        {{1.9f, 2.2f, 0}, {1.1f, 2.9f, 0.5f}, true}, {{-0.5f, 0, 0}, {0.5f, 0, 0}, true}, // both cut to 0
        {{-1.2f, 0, 0}, {-0.9f, 0, 0}, false},       {{3, 4, 5}, {3, 4, 6}, false},
        {{3, 4.99f, 5}, {3, 5, 5}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::IsVector3Equals(c.a, c.b), c.equal) << c.a.x << "," << c.a.y << "," << c.a.z;
    }
}

TEST_F(UtilsTest, QuitSendsTheGameToTheBackground) {
    Utils::OnAndroidQuit();
    EXPECT_TRUE(engine->TakeBackgroundRequest());
    // Going to the background must not also ask the engine to end.
    EXPECT_FALSE(engine->QuitRequested());
}

} // namespace
} // namespace game::test
