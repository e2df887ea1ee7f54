// The shuffle of a new deal and the playability test its trial layout must pass, over plain card
// values, so that the deal-file tools sample stock orders exactly as the game deals them.
#pragma once

#include "game/table/KlondikeRules.h"

#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <utility>
#include <vector>

namespace game {

// Nothing here knows a scene object or the program's random source: callers pass the generator.
// The game passes its one source (Utils::rng), the solver a generator of its own per sample; both
// get the same numbers from the same seed on every platform.
struct DealShuffle {
    // Cards in a trial layout: column k holds k + 1 cards, dealt column by column from the pack.
    static constexpr int TRIAL_COLUMNS = 7;
    static constexpr int TRIAL_CARDS = TRIAL_COLUMNS * (TRIAL_COLUMNS + 1) / 2;

    // Uniform in 0 <= r < max by rejection, so a seed gives the same numbers everywhere; 0 when max
    // is not positive.
    static int RandomBelow(std::mt19937_64& rng, int max);

    // For n from the size down to 2, swaps element n - 1 with a uniformly drawn one.
    template <class List> static void Shuffle(std::mt19937_64& rng, List& list) {
        for (auto n = static_cast<long long>(list.size()); n > 1; --n) {
            const int k = RandomBelow(rng, static_cast<int>(n));
            using std::swap;
            swap(list[k], list[n - 1]);
        }
    }

    // The test a shuffle passes before it is dealt: at least two of an ace among the column tops or
    // the rest, more than one way to move a column's top card onto another column, and more than
    // five (rest card, column) pairs where the column takes the card. tops[k] is column k's top
    // card, none for an empty column (which takes a king but has nothing to move).
    static bool Playable(std::span<const std::optional<CardValue>> tops, std::span<const CardValue> rest);

    // The test on a whole pack laid out as a trial: column k takes the next k + 1 cards, the rest
    // are the cards after the first TRIAL_CARDS. A pack too small for the trial fails.
    static bool PlayablePack(std::span<const CardValue> pack);

    // The game's shuffle of a new deal: the pack is shuffled again until its trial layout passes.
    // False, with the last shuffle left in place, when MAX_TRIES shuffles all fail.
    static constexpr int MAX_TRIES = 10000;
    static bool ShuffleUntilPlayable(std::mt19937_64& rng, std::vector<CardValue>& pack);

    // A full pack in the game's order: by suit, then by rank from the ace.
    static std::vector<CardValue> OrderedPack();
};

} // namespace game
