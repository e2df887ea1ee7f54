// The shuffle of a new deal and its playability test.
#include "game/deals/DealShuffle.h"

#include <limits>

namespace game {

int DealShuffle::RandomBelow(std::mt19937_64& rng, int max) {
    if (max <= 0) {
        return 0;
    }
    const auto range = static_cast<std::uint64_t>(max);
    // The largest multiple of range the generator can reach; draws above it would favour low values.
    const std::uint64_t limit =
        std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % range;
    std::uint64_t draw = rng();
    while (draw >= limit) {
        draw = rng();
    }
    return static_cast<int>(draw % range);
}

bool DealShuffle::Playable(std::span<const std::optional<CardValue>> tops, std::span<const CardValue> rest) {
    int aces = 0, pairs = 0, drops = 0;
    for (std::size_t i = 0; i < tops.size(); ++i) {
        if (!tops[i]) {
            continue;
        }
        const CardValue t = *tops[i];
        if (t.rank == KlondikeRules::ACE) {
            ++aces;
        }
        for (std::size_t k = 0; k < tops.size(); ++k) {
            if (k != i && KlondikeRules::ColumnTakes(tops[k], t)) {
                ++pairs;
            }
        }
    }
    for (const CardValue& c : rest) {
        if (c.rank == KlondikeRules::ACE) {
            ++aces;
        }
        for (const std::optional<CardValue>& top : tops) {
            if (KlondikeRules::ColumnTakes(top, c)) {
                ++drops;
            }
        }
    }
    const int holds = (aces > 0 ? 1 : 0) + (pairs > 1 ? 1 : 0) + (drops > 5 ? 1 : 0);
    return holds >= 2;
}

bool DealShuffle::PlayablePack(std::span<const CardValue> pack) {
    if (pack.size() < static_cast<std::size_t>(TRIAL_CARDS)) {
        return false;
    }
    std::optional<CardValue> tops[TRIAL_COLUMNS];
    std::size_t next = 0;
    for (int k = 0; k < TRIAL_COLUMNS; ++k) {
        next += static_cast<std::size_t>(k + 1);
        tops[k] = pack[next - 1];
    }
    return Playable(tops, pack.subspan(next));
}

bool DealShuffle::ShuffleUntilPlayable(std::mt19937_64& rng, std::vector<CardValue>& pack) {
    // A full pack passes about every other shuffle; the cap only keeps a pack that can never pass
    // (too few cards, no aces) from looping for ever.
    for (int tries = 0; tries < MAX_TRIES; ++tries) {
        Shuffle(rng, pack);
        if (PlayablePack(pack)) {
            return true;
        }
    }
    return false;
}

std::vector<CardValue> DealShuffle::OrderedPack() {
    std::vector<CardValue> pack;
    for (int suit = 0; suit < KlondikeRules::SUIT_COUNT; ++suit) {
        for (int rank = KlondikeRules::ACE; rank <= KlondikeRules::KING; ++rank) {
            pack.push_back({suit, rank, false});
        }
    }
    return pack;
}

} // namespace game
