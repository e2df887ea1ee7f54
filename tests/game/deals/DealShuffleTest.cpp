// Tests of the deal shuffle and its playability test, shared by the game and the deal-file tools.
#include "game/deals/DealShuffle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace game::test {
namespace {

constexpr int D = 0, H = 1, S = 2, C = 3;
constexpr std::optional<CardValue> EMPTY = std::nullopt;

bool SameCards(std::vector<CardValue> a, std::vector<CardValue> b) {
    auto order = [](const CardValue& x, const CardValue& y) {
        return KlondikeRules::PackIndex(x) < KlondikeRules::PackIndex(y);
    };
    std::sort(a.begin(), a.end(), order);
    std::sort(b.begin(), b.end(), order);
    return a == b;
}

// Two of three must hold: an ace anywhere, more than one top-on-top move, more than five
// rest-card drops; an empty column counts as taking a king.
TEST(DealShuffleTest, PlayableWhenTwoOfTheThreeHold) {
    struct Case {
        const char* name;
        std::vector<std::optional<CardValue>> tops;
        std::vector<CardValue> rest;
        bool playable;
    } cases[] = {
        {"two pairs only", {CardValue{S, 9}, CardValue{H, 8}, CardValue{D, 8}}, {}, false},
        {"two pairs and an ace", {CardValue{S, 9}, CardValue{H, 8}, CardValue{D, 8}}, {{C, 1}}, true},
        {"one pair and an ace", {CardValue{S, 9}, CardValue{H, 8}}, {{C, 1}}, false},
        {"an ace on top and two pairs", {CardValue{S, 2}, CardValue{H, 1}, CardValue{D, 1}}, {}, true},
        {"six drops and an ace",
         {CardValue{S, 9}, CardValue{C, 9}, CardValue{S, 7}, CardValue{C, 7}},
         {{H, 8}, {D, 8}, {H, 6}, {H, 1}},
         true},
        {"four drops and an ace",
         {CardValue{S, 9}, CardValue{C, 9}, CardValue{S, 7}, CardValue{C, 7}},
         {{H, 8}, {D, 8}, {H, 1}},
         false},
        {"kings into empty columns and an ace", {EMPTY, EMPTY, EMPTY}, {{S, 13}, {H, 13}, {C, 1}}, true},
        {"too few kings for the empty columns", {EMPTY, EMPTY, EMPTY}, {{S, 13}, {C, 1}}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DealShuffle::Playable(c.tops, c.rest), c.playable) << c.name;
    }
}

// A pack dealt as a trial layout: column k gets k cards from `hidden`, then tops[k]; the rest after.
std::vector<CardValue> TrialPack(const std::vector<CardValue>& tops, std::vector<CardValue> hidden,
                                 const std::vector<CardValue>& rest) {
    std::vector<CardValue> pack;
    for (std::size_t k = 0; k < tops.size(); ++k) {
        for (std::size_t i = 0; i < k; ++i) {
            pack.push_back(hidden.back());
            hidden.pop_back();
        }
        pack.push_back(tops[k]);
    }
    pack.insert(pack.end(), rest.begin(), rest.end());
    return pack;
}

// Only the tops and the rest count: aces under the tops are not seen.
TEST(DealShuffleTest, APackIsTestedAsItsTrialLayout) {
    // Kings and black and red queens: six top-on-top moves, nothing from the rest.
    const std::vector<CardValue> tops{{S, 13}, {C, 13}, {H, 13}, {D, 13}, {S, 12}, {C, 12}, {H, 12}};
    std::vector<CardValue> hidden(DealShuffle::TRIAL_CARDS - 7, CardValue{D, 5});
    std::copy_n(std::vector<CardValue>{{D, 1}, {H, 1}, {S, 1}, {C, 1}}.begin(), 4, hidden.begin());
    std::vector<CardValue> rest(KlondikeRules::PACK_SIZE - DealShuffle::TRIAL_CARDS, CardValue{D, 3});
    EXPECT_FALSE(DealShuffle::PlayablePack(TrialPack(tops, hidden, rest))) << "aces hidden";
    rest.front() = {C, 1};
    EXPECT_TRUE(DealShuffle::PlayablePack(TrialPack(tops, hidden, rest))) << "an ace in the rest";
    std::vector<CardValue> shortPack = TrialPack(tops, hidden, {});
    shortPack.pop_back();
    EXPECT_FALSE(DealShuffle::PlayablePack(shortPack)) << "no room for the trial layout";
}

TEST(DealShuffleTest, ShufflesAgainUntilTheTrialLayoutPasses) {
    int reshuffled = 0;
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        std::mt19937_64 once(seed);
        std::vector<CardValue> first = DealShuffle::OrderedPack();
        DealShuffle::Shuffle(once, first);

        std::mt19937_64 rng(seed);
        std::vector<CardValue> pack = DealShuffle::OrderedPack();
        ASSERT_TRUE(DealShuffle::ShuffleUntilPlayable(rng, pack)) << "seed " << seed;
        EXPECT_TRUE(DealShuffle::PlayablePack(pack)) << "seed " << seed;
        EXPECT_TRUE(SameCards(pack, DealShuffle::OrderedPack())) << "seed " << seed;
        if (DealShuffle::PlayablePack(first)) {
            EXPECT_EQ(pack, first) << "seed " << seed << ": a first shuffle that passes is kept";
        } else {
            EXPECT_NE(pack, first) << "seed " << seed;
            ++reshuffled;
        }
    }
    EXPECT_GT(reshuffled, 0) << "some first shuffles fail the test";
}

TEST(DealShuffleTest, APackThatCanNeverPassStopsAtTheCap) {
    // Twenty-eight twos of hearts: no ace, no top takes another, no rest at all.
    std::vector<CardValue> pack(DealShuffle::TRIAL_CARDS, CardValue{H, 2});
    std::mt19937_64 rng(5);
    EXPECT_FALSE(DealShuffle::ShuffleUntilPlayable(rng, pack));
    EXPECT_EQ(pack.size(), std::size_t(DealShuffle::TRIAL_CARDS));
}

} // namespace
} // namespace game::test
