// The plain table model of the tests: move checking, legal moves and an exhaustive search.
#include "PlainTable.h"

#include <algorithm>
#include <unordered_set>

namespace solver::test {
namespace {

// Models the card table as plain vectors whose last card is the open one, except for the stock,
// which is dealt from its front. Apply checks a move, then carries it out; a refused move leaves
// the table as it was and gives a reason if the caller passed a string for it. LegalMoves proposes
// moves using the same acceptance tests. ReplaysToWin plays a given line through Apply, while
// SearchExhaustively explores positions from a table and uses Key to recognise those already met.
bool Fail(std::string* why, const std::string& text) {
    if (why != nullptr) {
        *why = text;
    }
    return false;
}

bool IsColumnPile(int pile) {
    return pile >= FIRST_COLUMN_PILE && pile < FIRST_COLUMN_PILE + COLUMNS;
}

// Foundations have the lowest pile numbers, which is why the move list and the search can tell
// them by comparing with FOUNDATIONS alone.
bool IsFoundationPile(int pile) {
    return pile >= 0 && pile < FOUNDATIONS;
}

} // namespace

// The given table stores a foundation as a suit and its top rank, so the cards are rebuilt from
// the ace up: rank 3 gives three cards and rank 0 an empty pile.
PlainTable::PlainTable(const Table& table, int drawCount) : drawCount(drawCount) {
    for (int pile = 0; pile < FOUNDATIONS; ++pile) {
        for (int rank = 1; rank <= table.foundations[pile].rank; ++rank) {
            foundations[pile].push_back(MakeCard(table.foundations[pile].suit, rank));
        }
    }
    stock = table.stock;
    columns = table.columns;
    faceDown = table.faceDown;
}

// An empty foundation takes any ace, and that ace then fixes the suit of the pile.
bool PlainTable::FoundationTakes(int pile, Card card) const {
    const auto& f = foundations[pile];
    if (f.empty()) {
        return RankOf(card) == 1;
    }
    return SuitOf(f.back()) == SuitOf(card) && RankOf(f.back()) + 1 == RankOf(card);
}

// An empty column takes only a king; otherwise the card must be one rank lower and of the other
// colour, such as a red 7 on a black 8.
bool PlainTable::ColumnTakes(int column, Card card) const {
    const auto& c = columns[column];
    if (c.empty()) {
        return RankOf(card) == 13;
    }
    return RankOf(c.back()) == RankOf(card) + 1 && IsRed(c.back()) != IsRed(card);
}

// Never turns a card back down. If 4 cards remain and all 4 are hidden, the count drops to 3; with
// 5 cards and 3 hidden it stays 3, and an empty column gets 0.
void PlainTable::TurnUpTop(int column) {
    int size = int(columns[column].size());
    faceDown[column] = std::min(faceDown[column], std::max(0, size - 1));
}

// Only adds the card. The caller removes it from its source after this succeeds, so a refusal
// changes nothing.
bool PlainTable::MoveToTarget(Card card, int to, std::string* why) {
    if (IsFoundationPile(to)) {
        if (!FoundationTakes(to, card)) {
            return Fail(why, "foundation " + std::to_string(to) + " refuses " + CardName(card));
        }
        foundations[to].push_back(card);
        return true;
    }
    if (IsColumnPile(to)) {
        if (!ColumnTakes(to - FIRST_COLUMN_PILE, card)) {
            return Fail(why, "column " + std::to_string(to) + " refuses " + CardName(card));
        }
        columns[to - FIRST_COLUMN_PILE].push_back(card);
        return true;
    }
    return Fail(why, "bad target pile");
}

bool PlainTable::MoveFromColumn(const GameMove& move, std::string* why) {
    int column = move.from - FIRST_COLUMN_PILE;
    auto& source = columns[column];
    int faceUp = int(source.size()) - faceDown[column];
    if (move.count < 1 || move.count > faceUp) {
        return Fail(why, "not that many face-up cards");
    }
    // Copied out so that the cards can be checked and added to the target before the source is
    // touched.
    std::vector<Card> run(source.end() - move.count, source.end());
    for (std::size_t i = 1; i < run.size(); ++i) {
        if (RankOf(run[i - 1]) != RankOf(run[i]) + 1 || IsRed(run[i - 1]) == IsRed(run[i])) {
            return Fail(why, "not a run");
        }
    }
    if (IsFoundationPile(move.to) && move.count != 1) {
        return Fail(why, "only one card goes to a foundation");
    }
    // Has to come before the insertion below, where source and target must be different vectors.
    if (move.to == move.from) {
        return Fail(why, "a pile onto itself");
    }
    if (IsFoundationPile(move.to)) {
        if (!MoveToTarget(run[0], move.to, why)) {
            return false;
        }
    } else {
        // Only the first card of the run has to fit, since the others were already shown to follow
        // it.
        if (!IsColumnPile(move.to) || !ColumnTakes(move.to - FIRST_COLUMN_PILE, run[0])) {
            return Fail(why, "column refuses the run");
        }
        auto& target = columns[move.to - FIRST_COLUMN_PILE];
        target.insert(target.end(), run.begin(), run.end());
    }
    source.erase(source.end() - std::ptrdiff_t(run.size()), source.end());
    TurnUpTop(column);
    return true;
}

bool PlainTable::Apply(const GameMove& move, std::string* why) {
    if (move.from == STOCK_PILE && move.to == WASTE_PILE) {
        // The count must be exact: drawing three with 2 cards left in the stock is a move of 2.
        if (stock.empty() || move.count != std::min<std::size_t>(std::size_t(drawCount), stock.size())) {
            return Fail(why, "wrong draw");
        }
        // Cards go over singly, so the last one drawn ends on top of the waste.
        for (int i = 0; i < move.count; ++i) {
            waste.push_back(stock.front());
            stock.erase(stock.begin());
        }
        return true;
    }
    if (move.from == WASTE_PILE && move.to == STOCK_PILE) {
        if (!stock.empty() || waste.empty() || move.count != waste.size()) {
            return Fail(why, "wrong recycle");
        }
        // The order is kept, not reversed: the waste's first card was drawn first and is drawn
        // first again from the front of the stock.
        stock = waste;
        waste.clear();
        return true;
    }
    if (move.from == WASTE_PILE) {
        if (waste.empty() || move.count != 1) {
            return Fail(why, "bad waste move");
        }
        if (!MoveToTarget(waste.back(), move.to, why)) {
            return false;
        }
        waste.pop_back();
        return true;
    }
    if (IsFoundationPile(move.from)) {
        auto& f = foundations[move.from];
        if (f.empty() || move.count != 1 || !IsColumnPile(move.to) ||
            !ColumnTakes(move.to - FIRST_COLUMN_PILE, f.back())) {
            return Fail(why, "bad foundation move");
        }
        columns[move.to - FIRST_COLUMN_PILE].push_back(f.back());
        f.pop_back();
        return true;
    }
    if (IsColumnPile(move.from)) {
        return MoveFromColumn(move, why);
    }
    return Fail(why, "bad source pile");
}

bool PlainTable::IsWon() const {
    return std::all_of(foundations.begin(), foundations.end(), [](const auto& f) { return f.size() == 13; });
}

// True when a move between columns leaves face-up cards behind; moves from or to other piles are
// never partial.
bool PlainTable::IsPartialRun(const GameMove& move) const {
    if (!IsColumnPile(move.from) || !IsColumnPile(move.to)) {
        return false;
    }
    int column = move.from - FIRST_COLUMN_PILE;
    return move.count < int(columns[column].size()) - faceDown[column];
}

std::vector<GameMove> PlainTable::LegalMoves() const {
    std::vector<GameMove> legal;
    auto add = [&](int from, int to, int count) {
        legal.push_back({std::uint8_t(from), std::uint8_t(to), std::uint8_t(count)});
    };
    auto addTargets = [&](int from, Card card, int count) {
        // Foundations take single cards only, and a card already on one is not offered to another.
        // An ace is offered to each empty foundation.
        for (int pile = 0; pile < FOUNDATIONS && count == 1 && from >= FOUNDATIONS; ++pile) {
            if (FoundationTakes(pile, card)) {
                add(from, pile, 1);
            }
        }
        for (int k = 0; k < COLUMNS; ++k) {
            if (FIRST_COLUMN_PILE + k != from && ColumnTakes(k, card)) {
                add(from, FIRST_COLUMN_PILE + k, count);
            }
        }
    };
    if (!stock.empty()) {
        add(STOCK_PILE, WASTE_PILE, int(std::min<std::size_t>(std::size_t(drawCount), stock.size())));
    } else if (!waste.empty()) {
        add(WASTE_PILE, STOCK_PILE, int(waste.size()));
    }
    if (!waste.empty()) {
        addTargets(WASTE_PILE, waste.back(), 1);
    }
    for (int pile = 0; pile < FOUNDATIONS; ++pile) {
        if (!foundations[pile].empty()) {
            addTargets(pile, foundations[pile].back(), 1);
        }
    }
    for (int k = 0; k < COLUMNS; ++k) {
        int size = int(columns[k].size());
        // Each face-up card can lead a move that takes along all cards on top of it: with 6 cards
        // and 4 hidden, the choices are 2 cards or 1.
        for (int i = faceDown[k]; i < size; ++i) {
            addTargets(FIRST_COLUMN_PILE + k, columns[k][i], size - i);
        }
    }
    return legal;
}

// The byte 100 lies above the card numbers and ends each pile, so moving a card from the end of
// one pile to the start of the next changes the key. The hidden count is included because equal
// cards can differ in what is turned up.
std::string PlainTable::Key() const {
    std::string key;
    auto pile = [&key](const std::vector<Card>& cards) {
        key.append(cards.begin(), cards.end());
        key += char(100);
    };
    for (const auto& f : foundations) {
        pile(f);
    }
    pile(waste);
    pile(stock);
    for (int k = 0; k < COLUMNS; ++k) {
        key += char(faceDown[k]);
        pile(columns[k]);
    }
    return key;
}

// The win is judged only after the last move, and a refusal names the index and numbers of the
// failing move.
bool ReplaysToWin(const Table& table, int drawCount, const std::vector<GameMove>& line, std::string* why) {
    PlainTable plain(table, drawCount);
    for (std::size_t i = 0; i < line.size(); ++i) {
        std::string reason;
        if (!plain.Apply(line[i], &reason)) {
            return Fail(why, "move " + std::to_string(i) + " (" + std::to_string(line[i].from) + " " +
                                 std::to_string(line[i].to) + " " + std::to_string(line[i].count) +
                                 "): " + reason);
        }
    }
    return plain.IsWon() || Fail(why, "the line ends before the game is won");
}

// Searches depth first with its own stack. NotWinnable means that every position reachable under
// the given rules was tried; Unknown means that more than maxStates positions were met first.
Outcome SearchExhaustively(const Table& table, int drawCount, PlainRules rules, std::size_t maxStates) {
    std::unordered_set<std::string> seen;
    std::vector<PlainTable> stack{PlainTable(table, drawCount)};
    seen.insert(stack.back().Key());
    while (!stack.empty()) {
        PlainTable current = stack.back();
        stack.pop_back();
        if (current.IsWon()) {
            return Outcome::Winnable;
        }
        // Pushed in reverse, so that moves to a foundation are tried first and moves off one last.
        std::vector<GameMove> moves = current.LegalMoves();
        auto rank = [](const GameMove& m) { return m.to < FOUNDATIONS ? 2 : m.from < FOUNDATIONS ? 0 : 1; };
        std::stable_sort(moves.begin(), moves.end(),
                         [&rank](const GameMove& a, const GameMove& b) { return rank(a) < rank(b); });
        for (const GameMove& move : moves) {
            bool left = (!rules.foundationToColumn && move.from < FOUNDATIONS) ||
                        (!rules.recycle && move.from == WASTE_PILE && move.to == STOCK_PILE) ||
                        (!rules.partialRuns && current.IsPartialRun(move));
            // Works on a copy, because the current position is still needed for the remaining
            // moves.
            PlainTable next = current;
            // The order of the tests matters: the key is recorded only after a move was allowed
            // and applied, and a position already recorded is not pushed again.
            if (left || !next.Apply(move) || !seen.insert(next.Key()).second) {
                continue;
            }
            if (seen.size() > maxStates) {
                return Outcome::Unknown;
            }
            stack.push_back(std::move(next));
        }
    }
    return Outcome::NotWinnable;
}

} // namespace solver::test
