// What the move generators share: the moves' priorities and small helpers to build moves.
#pragma once

#include "tools/solver/Position.h"

#include <cstdint>
#include <vector>

namespace solver::moves {

constexpr int PRIORITY_UP_AND_UNCOVER = 200;
constexpr int PRIORITY_UNCOVER = 150;
constexpr int PRIORITY_COLUMN_UP = 140;
constexpr int PRIORITY_TALON_UP = Move::UP_PRIORITY;
constexpr int PRIORITY_KING_IN = 120;
constexpr int PRIORITY_EXPOSE_FOR_UP = 110;
constexpr int PRIORITY_TALON_DOWN = 100;
constexpr int PRIORITY_TALON_KING = 90;
constexpr int PRIORITY_FOUNDATION_DOWN = 20;

// Insertion sort: the lists are short, and equal priorities keep their order.
inline void SortBestFirst(std::vector<Move>& moves, std::size_t first) {
    for (std::size_t i = first + 1; i < moves.size(); ++i) {
        Move move = moves[i];
        std::size_t j = i;
        for (; j > first && moves[j - 1].priority < move.priority; --j) {
            moves[j] = moves[j - 1];
        }
        moves[j] = move;
    }
}

inline Move Single(MoveKind kind, int from, int to, int index, int priority) {
    Move move;
    move.Add({kind, std::uint8_t(from), std::uint8_t(to), std::uint8_t(index)});
    move.priority = std::uint8_t(priority);
    return move;
}

inline Move WithThen(const Move& first, MoveKind kind, int from, int to, int index) {
    Move move = first;
    move.Add({kind, std::uint8_t(from), std::uint8_t(to), std::uint8_t(index)});
    return move;
}

// Per rank: its four cards, as a card mask.
struct RankCards {
    std::uint64_t masks[RANKS + 1] = {};
    constexpr RankCards() {
        for (int rank = 1; rank <= RANKS; ++rank) {
            for (int suit = 0; suit < SUITS; ++suit) {
                masks[rank] |= std::uint64_t(1) << MakeCard(suit, rank);
            }
        }
    }
    constexpr std::uint64_t operator[](int rank) const { return masks[rank]; }
};
constexpr RankCards RANK_CARDS;

// The number of bits set in a mask of at most two.
constexpr int TwoBitCount(std::uint64_t mask) {
    return int(mask != 0) + int((mask & (mask - 1)) != 0);
}

} // namespace solver::moves

namespace solver {

inline int Position::Target(Card card, int from, const MoveContext& ctx) const {
    if (RankOf(card) == KING) {
        // Empty columns are all alike: trying the first is enough.
        return ctx.empty;
    }
    return TakerColumn(card, ctx.tops, ctx.topColumn, from);
}

} // namespace solver
