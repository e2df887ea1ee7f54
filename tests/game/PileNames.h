// Piles by name for tests: the k-th foundation and column (from 0), the waste, the stock and the
// plain pile.
#pragma once

#include "game/table/KlondikeRules.h"

namespace game::test {

constexpr int Site(int k) {
    return PileIndex::siteIndex + k;
}
constexpr int Column(int k) {
    return PileIndex::anchorIndex + k;
}
constexpr int WASTE = PileIndex::drawIndex;
constexpr int STOCK = PileIndex::deckIndex;
constexpr int PLAIN = PileIndex::plainIndex;

} // namespace game::test
