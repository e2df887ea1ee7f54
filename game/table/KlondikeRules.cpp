// The rules of Klondike.
#include "game/table/KlondikeRules.h"

namespace game {

// A black king (13) takes a red queen (12), since 13 == 12 + 1 and the colours differ.
bool KlondikeRules::ColumnTakes(std::optional<CardValue> top, CardValue card) {
    if (!top) {
        return card.rank == KING;
    }
    return top->rank == card.rank + 1 && IsRed(top->suit) != IsRed(card.suit);
}

bool KlondikeRules::FoundationTakes(std::optional<CardValue> top, CardValue card) {
    if (!top) {
        return card.rank == ACE;
    }
    return card.rank == top->rank + 1 && card.suit == top->suit;
}

// An empty span or a single card is a run, as there is no pair to compare. Whether the cards lie
// face up is not looked at.
bool KlondikeRules::IsRun(std::span<const CardValue> cards) {
    for (std::size_t i = 1; i < cards.size(); ++i) {
        if (cards[i - 1].rank != cards[i].rank + 1 || IsRed(cards[i - 1].suit) == IsRed(cards[i].suit)) {
            return false;
        }
    }
    return true;
}

// The kinds are independent, so one move can earn several: from the waste to a foundation with 3
// cards in the stock and 4 in the waste sets both `toSite` and `fromWaste`.
KlondikeRules::MoveScores KlondikeRules::ScoresOf(int from, int to, bool flip, int stockCount,
                                                  int wasteCount) {
    return {PileIndex::IsSite(to), PileIndex::IsSite(from), flip,
            from == PileIndex::drawIndex && stockCount != wasteCount};
}

// An empty span counts as won, so the caller must pass the top of every foundation, with none for
// an empty one.
bool KlondikeRules::IsWon(std::span<const std::optional<CardValue>> siteTops) {
    for (const auto& top : siteTops) {
        if (!top || top->rank != KING) {
            return false;
        }
    }
    return true;
}

bool KlondikeRules::HasFaceDown(std::span<const CardValue> cards) {
    for (const CardValue& c : cards) {
        if (!c.flip) {
            return true;
        }
    }
    return false;
}

// Drawing three at a time, an empty stock with one waste card passes, while two waste cards do
// not.
bool KlondikeRules::CanComplete(bool faceDownInColumns, int drawCount, int stockCount, int wasteCount) {
    if (faceDownInColumns) {
        return false;
    }
    return drawCount == 1 || (stockCount == 0 && wasteCount <= 1);
}

KlondikeRules::Fault KlondikeRules::PileFault(int pile, std::span<const CardValue> cards) {
    // Finds the lowest position for which breaks(i) is true; the default Fault, with card -1,
    // means the pile is sound.
    auto first = [&cards](auto&& breaks, Broken what) -> Fault {
        for (std::size_t i = 0; i < cards.size(); ++i) {
            if (breaks(i)) {
                return {static_cast<int>(i), what};
            }
        }
        return {};
    };
    if (PileIndex::IsSite(pile)) {
        return first(
            [&cards](std::size_t i) {
                // The card at position i must have rank i + 1, so position 3 holds a four, and its
                // suit must match the bottom card's.
                return cards[i].rank != static_cast<int>(i) + ACE || cards[i].suit != cards.front().suit;
            },
            Broken::siteOrder);
    }
    if (PileIndex::IsAnchor(pile)) {
        // One pass, as a player reads the column from the bottom: the first misplaced card counts.
        for (std::size_t i = 1; i < cards.size(); ++i) {
            if (cards[i - 1].flip && !cards[i].flip) {
                return {static_cast<int>(i), Broken::faceDownOnFaceUp};
            }
            // Only two neighbouring face-up cards are compared. The lowest face-up card may lie on
            // any face-down one, and face-down cards may be in any order.
            if (cards[i - 1].flip && cards[i].flip && !IsRun(cards.subspan(i - 1, 2))) {
                return {static_cast<int>(i), Broken::runOrder};
            }
        }
        return {};
    }
    if (pile == PileIndex::deckIndex) {
        return first([&cards](std::size_t i) { return cards[i].flip; }, Broken::faceUpInStock);
    }
    if (pile == PileIndex::drawIndex) {
        return first([&cards](std::size_t i) { return !cards[i].flip; }, Broken::faceDownInWaste);
    }
    return {};
}

int KlondikeRules::PackFault(const std::array<int, PACK_SIZE>& seen, bool dealing) {
    for (std::size_t k = 0; k < seen.size(); ++k) {
        // During a deal a count of 0 or 1 is fine and 2 is a fault; otherwise 0 is a fault too.
        if (dealing ? seen[k] > 1 : seen[k] != 1) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

} // namespace game
