// A plain model of the card table for the tests: checks game moves one by one and searches
// small positions exhaustively, written apart from the solver so that it can judge it.
#pragma once

#include "tools/solver/Cards.h"
#include "tools/solver/Position.h"
#include "tools/solver/Solver.h"

#include <array>
#include <string>
#include <vector>

namespace solver::test {

// The piles as the game holds them: foundations by pile index, the waste bottom card first, the
// stock top card first, columns bottom card first with their face-down count. Apply() accepts a
// move only when the game's rules allow it exactly as given (draw counts, recycle counts, runs,
// foundation and column acceptance) and reports the first rule broken.
class PlainTable {
  public:
    PlainTable(const Table& table, int drawCount);

    bool Apply(const GameMove& move, std::string* why = nullptr);
    bool IsWon() const;
    // Every legal move here, for the exhaustive search.
    std::vector<GameMove> LegalMoves() const;
    std::string Key() const;

    // A move that lifts only part of a column's face-up cards.
    bool IsPartialRun(const GameMove& move) const;

  private:
    bool FoundationTakes(int pile, Card card) const;
    bool ColumnTakes(int column, Card card) const;
    bool MoveFromColumn(const GameMove& move, std::string* why);
    bool MoveToTarget(Card card, int to, std::string* why);
    void TurnUpTop(int column);

    int drawCount;
    std::array<std::vector<Card>, FOUNDATIONS> foundations;
    std::vector<Card> waste;
    std::vector<Card> stock;
    std::array<std::vector<Card>, COLUMNS> columns;
    std::array<int, COLUMNS> faceDown{};
};

// Replays a line from the table; true when every move is legal and the game ends won.
bool ReplaysToWin(const Table& table, int drawCount, const std::vector<GameMove>& line, std::string* why);

// Move kinds the exhaustive search can be told to leave out.
struct PlainRules {
    bool foundationToColumn = true;
    bool partialRuns = true;
    bool recycle = true;
};

// Depth-first over every legal move with a set of seen positions. Unknown when more than
// maxStates positions were seen.
Outcome SearchExhaustively(const Table& table, int drawCount, PlainRules rules, std::size_t maxStates);

} // namespace solver::test
