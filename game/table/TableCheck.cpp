// The table checks: the rules of every pile, and taking a history back on a copy of the table.
#include "game/table/TableCheck.h"

#include "game/table/PileRecords.h"

#include <algorithm>

namespace game {
namespace {
using R = KlondikeRules;
using I = PileIndex;

std::string CardName(CardValue c) {
    return "suit " + std::to_string(c.suit) + " rank " + std::to_string(c.rank);
}

bool IsPlayPile(int pile) {
    return pile >= 0 && pile < I::PILE_COUNT && pile != I::plainIndex;
}

// Whether play makes a move of count cards from one pile to the other; toHolds is what the target
// holds now and fromHolds what the source holds now.
bool PlayMakes(int from, int to, int count, std::size_t toHolds, std::size_t fromHolds) {
    if (from == I::deckIndex || to == I::drawIndex) {
        return from == I::deckIndex && to == I::drawIndex && count <= 3; // a draw of one or three
    }
    if (to == I::deckIndex) {
        // The waste turned over: all of it, onto the empty stock.
        return from == I::drawIndex && static_cast<std::size_t>(count) == toHolds && fromHolds == 0;
    }
    // To a foundation one card at a time; to a column a run from a column, else one card.
    return I::IsAnchor(to) && I::IsAnchor(from) ? true : count == 1;
}

// Takes the last move back on the table; empty when it could, else why not.
std::string Undo(PlainTable& table, const Move& m) {
    if (!IsPlayPile(m.from) || !IsPlayPile(m.to) || m.from == m.to) {
        return "names no move between piles " + std::to_string(m.from) + " and " + std::to_string(m.to);
    }
    std::vector<CardValue>& to = table[static_cast<std::size_t>(m.to)];
    std::vector<CardValue>& from = table[static_cast<std::size_t>(m.from)];
    if (m.count < 1 || static_cast<std::size_t>(m.count) > to.size()) {
        return "moves " + std::to_string(m.count) + " cards to " + PileName(m.to) + ", which holds " +
               std::to_string(to.size());
    }
    if (!PlayMakes(m.from, m.to, m.count, to.size(), from.size())) {
        return "moves " + std::to_string(m.count) + " cards from " + PileName(m.from) + " to " +
               PileName(m.to) + ", which play never does";
    }
    // Play turns up a column's new top card as the move leaves it, and turns no other card.
    if (I::IsAnchor(m.from) && !from.empty() && !from.back().flip) {
        return "leaves a face-down card on top of " + PileName(m.from);
    }
    if (m.flip && (!I::IsAnchor(m.from) || from.empty())) {
        return "turns up a card " + PileName(m.from) + " does not hold";
    }
    std::vector<CardValue> group(to.end() - m.count, to.end());
    to.erase(to.end() - m.count, to.end());
    if (I::IsSite(m.to) || I::IsAnchor(m.to)) {
        std::optional<CardValue> top;
        if (!to.empty()) {
            top = to.back();
        }
        const bool takes = I::IsSite(m.to) ? R::FoundationTakes(top, group.front())
                                           : (!top || top->flip) && R::ColumnTakes(top, group.front());
        if (!takes || R::HasFaceDown(group)) {
            return PileName(m.to) + " could not have taken " + CardName(group.front());
        }
    }
    if (m.reverse) {
        std::reverse(group.begin(), group.end());
    }
    if (m.flip) {
        from.back().flip = false;
    }
    for (CardValue c : group) {
        if (m.from == I::deckIndex) {
            // Back onto the stock one by one, each on top, face down.
            c.flip = false;
            from.insert(from.begin(), c);
        } else {
            c.flip = c.flip || m.from == I::drawIndex;
            from.push_back(c);
        }
    }
    for (int pile : {m.from, m.to}) {
        if (R::Fault f = R::PileFault(pile, table[static_cast<std::size_t>(pile)])) {
            return "leaves " + PileName(pile) + " " + BrokenName(f.what);
        }
    }
    return {};
}
} // namespace

bool TableOfRestoreOrder(const std::vector<CardSlotData>& records, PlainTable& table) {
    if (records.size() != 2 + I::SITE_COUNT + I::ANCHOR_COUNT) {
        return false;
    }
    std::vector<int> piles{I::deckIndex, I::drawIndex};
    for (int k = 0; k < I::SITE_COUNT; ++k) {
        piles.push_back(I::siteIndex + k);
    }
    for (int k = 0; k < I::ANCHOR_COUNT; ++k) {
        piles.push_back(I::anchorIndex + k);
    }
    table = {};
    for (std::size_t i = 0; i < records.size(); ++i) {
        table[static_cast<std::size_t>(piles[i])] = records[i].cards;
    }
    return true;
}

std::string PileName(int pile) {
    if (I::IsSite(pile)) {
        return "foundation " + std::to_string(pile - I::siteIndex + 1);
    }
    if (I::IsAnchor(pile)) {
        return "column " + std::to_string(pile - I::anchorIndex + 1);
    }
    switch (pile) {
    case I::deckIndex:
        return "the stock";
    case I::drawIndex:
        return "the waste";
    case I::plainIndex:
        return "the pile outside play";
    default:
        return "pile " + std::to_string(pile);
    }
}

const char* BrokenName(KlondikeRules::Broken what) {
    switch (what) {
    case R::Broken::nothing:
        break;
    case R::Broken::siteOrder:
        return "not built up by suit from the ace";
    case R::Broken::faceDownOnFaceUp:
        return "a face-down card on a face-up one";
    case R::Broken::runOrder:
        return "a face-up run broken";
    case R::Broken::faceUpInStock:
        return "a face-up card in the stock";
    case R::Broken::faceDownInWaste:
        return "a face-down card in the waste";
    }
    return "none";
}

std::string TableFault(const PlainTable& table, bool dealing) {
    std::array<int, R::PACK_SIZE> seen{};
    for (const std::vector<CardValue>& pile : table) {
        for (const CardValue& c : pile) {
            if (c.suit < 0 || c.suit >= R::SUIT_COUNT || c.rank < R::ACE || c.rank > R::KING) {
                return "a card with " + CardName(c);
            }
            ++seen[static_cast<std::size_t>(R::PackIndex(c))];
        }
    }
    if (int k = R::PackFault(seen, dealing); k >= 0) {
        return "card " + CardName({k / R::RANK_COUNT, k % R::RANK_COUNT + 1}) + " lies in " +
               std::to_string(seen[static_cast<std::size_t>(k)]) + " piles";
    }
    if (!table[I::plainIndex].empty()) {
        return "cards outside play";
    }
    for (int pile = 0; pile < I::PILE_COUNT; ++pile) {
        const std::vector<CardValue>& cards = table[static_cast<std::size_t>(pile)];
        if (R::Fault f = R::PileFault(pile, cards)) {
            return PileName(pile) + " has " + BrokenName(f.what) + " at its card " +
                   std::to_string(f.card + 1) + " (" + CardName(cards[static_cast<std::size_t>(f.card)]) +
                   ")";
        }
    }
    return {};
}

std::string HistoryFault(PlainTable table, std::span<const Move> moves) {
    for (std::size_t i = moves.size(); i-- > 0;) {
        if (std::string why = Undo(table, moves[i]); !why.empty()) {
            return "history record " + std::to_string(i + 1) + " of " + std::to_string(moves.size()) +
                   " cannot be undone: it " + why;
        }
    }
    return {};
}

} // namespace game
