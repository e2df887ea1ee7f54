// Following a winning line of the same table in draw-one: which moves the draw-three search tries first.
#include "tools/solver/Solver.h"

namespace solver {

// Notes, for what each move of the winning line just found from `from` does first (see
// Position::Mark), where in the line it first does it.
void Solver::GuideBy(const Position& from) {
    guide.assign(Position::MARKS, 0);
    Position position = from;
    std::uint16_t order = 0;
    for (const Move& move : winningPath) {
        const int mark = position.Mark(move, &chains);
        if (guide[mark] == 0 && order < UNGUIDED - 1) {
            guide[mark] = ++order;
        }
        position.Apply(move, nullptr, &chains);
    }
}

// Puts first the moves that do what the guiding line does, in the line's order (with guideAfterUp,
// after the moves that put or turn a card up); the others follow in their own order.
void Solver::FollowGuide(const Position& position, std::vector<Move>& moves) {
    guideRanks.resize(moves.size());
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const std::uint16_t rank = guide[position.Mark(moves[i], &chains)];
        guideRanks[i] = rank == 0 ? UNGUIDED : rank;
        if (guideAfterUp && moves[i].priority >= Move::UP_PRIORITY) {
            guideRanks[i] = 0;
        }
    }
    // Insertion sort, as the lists are short; equal ranks keep their order.
    for (std::size_t i = 1; i < moves.size(); ++i) {
        const Move move = moves[i];
        const std::uint16_t rank = guideRanks[i];
        std::size_t j = i;
        for (; j > 0 && guideRanks[j - 1] > rank; --j) {
            moves[j] = moves[j - 1];
            guideRanks[j] = guideRanks[j - 1];
        }
        moves[j] = move;
        guideRanks[j] = rank;
    }
}

} // namespace solver
