// The rules of Klondike over plain card values: what each pile takes, where a tap or a drop sends
// a group, which points a move earns, when the game is won or can be finished automatically, and
// what must always hold on the table.
//
// Nothing here knows a scene object: the piles, the move history, the hints and the monkey turn
// their cards into `CardValue`s and ask. Piles are named by their index in the pile table:
// `PileIndex` is the one place that table is written down.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>

namespace game {

// The pile table. Every pile is identified by its index: the four foundations from siteIndex, the
// plain pile outside play, the waste, the stock, then the seven columns from anchorIndex, dealt one
// to seven cards.
struct PileIndex {
    static constexpr int siteIndex = 0;
    static constexpr int SITE_COUNT = 4;
    static constexpr int plainIndex = 4;
    static constexpr int drawIndex = 5;
    static constexpr int deckIndex = 6;
    static constexpr int anchorIndex = 7;
    static constexpr int ANCHOR_COUNT = 7;
    static constexpr int PILE_COUNT = 14;
    // No pile: the source of a card that lies nowhere.
    static constexpr int NO_PILE = -1;

    static constexpr bool IsSite(int pile) { return pile >= siteIndex && pile < siteIndex + SITE_COUNT; }
    static constexpr bool IsAnchor(int pile) {
        return pile >= anchorIndex && pile < anchorIndex + ANCHOR_COUNT;
    }
};

// A card as the rules see it: suit (0 diamonds, 1 hearts, 2 spades, 3 clubs), rank (1 ace to 13
// king) and whether it lies face up.
struct CardValue {
    int suit = 0;
    int rank = 1;
    bool flip = false;
    bool operator==(const CardValue&) const = default;
};

struct KlondikeRules {
    static constexpr int ACE = 1;
    static constexpr int KING = 13;
    static constexpr int SUIT_COUNT = 4;
    static constexpr int RANK_COUNT = 13;
    static constexpr int PACK_SIZE = SUIT_COUNT * RANK_COUNT;

    static constexpr bool IsRed(int suit) { return suit < 2; }
    // The card's place in a pack ordered by suit, then rank: 0 to PACK_SIZE - 1.
    static constexpr int PackIndex(CardValue c) { return c.suit * RANK_COUNT + c.rank - 1; }

    // What a pile takes; top is its top card, none for an empty pile. A column takes a king when
    // empty, else a card one lower than its top and of the other colour (the top's face is not
    // looked at); a foundation takes an ace when empty, else the next card of its top's suit.
    static bool ColumnTakes(std::optional<CardValue> top, CardValue card);
    static bool FoundationTakes(std::optional<CardValue> top, CardValue card);
    // Each card one lower than the card under it and of the other colour.
    static bool IsRun(std::span<const CardValue> cards);

    // The pile a group of groupSize cards goes to: the first of the piles a group may reach, in
    // table order (the foundations for a single card only, then the columns), that is not the
    // source and that takes(pile) accepts; NO_PILE when none does.
    template <class Takes> static int FirstTarget(std::size_t groupSize, int source, Takes&& takes) {
        if (groupSize == 1) {
            if (int site = FirstSite(source, takes); site != PileIndex::NO_PILE) {
                return site;
            }
        }
        if (groupSize == 0) {
            return PileIndex::NO_PILE;
        }
        for (int pile = PileIndex::anchorIndex; pile < PileIndex::anchorIndex + PileIndex::ANCHOR_COUNT;
             ++pile) {
            if (pile != source && takes(pile)) {
                return pile;
            }
        }
        return PileIndex::NO_PILE;
    }
    // The first foundation in table order, other than the source, that takes(pile) accepts.
    template <class Takes> static int FirstSite(int source, Takes&& takes) {
        for (int pile = PileIndex::siteIndex; pile < PileIndex::siteIndex + PileIndex::SITE_COUNT; ++pile) {
            if (pile != source && takes(pile)) {
                return pile;
            }
        }
        return PileIndex::NO_PILE;
    }

    // The kinds of points a move earns, in the order they are added to its score. A move from the
    // waste earns the draw points only while the stock and the waste hold different numbers of
    // cards, so a recycle (recorded while both hold the same cards) earns none.
    struct MoveScores {
        bool toSite = false;
        bool outOfSite = false;
        bool turnUp = false;
        bool fromWaste = false;
        bool operator==(const MoveScores&) const = default;
    };
    static MoveScores ScoresOf(int from, int to, bool flip, int stockCount, int wasteCount);

    // Won: every foundation has a king on top.
    static bool IsWon(std::span<const std::optional<CardValue>> siteTops);
    static bool HasFaceDown(std::span<const CardValue> cards);
    // The rest of the game can be played automatically: no column hides a face-down card and, when
    // more than one card is drawn at a time, the stock is empty and the waste holds at most one card.
    static bool CanComplete(bool faceDownInColumns, int drawCount, int stockCount, int wasteCount);

    // What must hold on the table at every moment. A fault names the first card (its position in
    // the pile) that breaks a rule; card is -1 when the pile is sound.
    enum class Broken { nothing, siteOrder, faceDownOnFaceUp, runOrder, faceUpInStock, faceDownInWaste };
    struct Fault {
        int card = -1;
        Broken what = Broken::nothing;
        explicit operator bool() const { return card >= 0; }
    };
    // Foundations build up by suit from the ace; a column's face-up cards lie on its face-down
    // ones and form a run; the stock is face down and the waste face up.
    static Fault PileFault(int pile, std::span<const CardValue> cards);
    // Every card of the pack lies in exactly one pile; while a deal is under way, the cards not yet
    // dealt lie in none. seen counts the piles each card (by PackIndex) lies in. The answer is the
    // PackIndex of the first card that breaks it, or -1.
    static int PackFault(const std::array<int, PACK_SIZE>& seen, bool dealing);
};

} // namespace game
