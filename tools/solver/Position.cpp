// Solver positions: building one from a table, playing moves, safe foundation play and hashing.
#include "tools/solver/Position.h"

#include <algorithm>
#include <cstring>

namespace solver {
namespace {

constexpr int KING = 13;

std::uint64_t Mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

bool OppositeColours(Card a, Card b) { return IsRed(a) != IsRed(b); }

} // namespace

Position Position::FromTable(const Table& table, int drawCount) {
    Position p;
    std::memset(&p, 0, sizeof p);
    p.drawCount = std::uint8_t(drawCount == 3 ? 3 : 1);
    for (int k = 0; k < COLUMNS; ++k) {
        const auto& column = table.columns[k];
        p.length[k] = std::uint8_t(std::min<std::size_t>(column.size(), MAX_COLUMN));
        std::copy(column.begin(), column.begin() + p.length[k], p.cards[k]);
        p.faceDown[k] = std::uint8_t(table.faceDown[k]);
        p.RehashColumn(k);
    }
    p.talonLength = std::uint8_t(table.stock.size());
    for (std::size_t i = 0; i < table.stock.size(); ++i) {
        p.talon[i] = table.stock[i];
        p.talonMask |= 1ULL << table.stock[i];
    }
    std::fill(std::begin(p.pileOfSuit), std::end(p.pileOfSuit), std::int8_t(-1));
    for (int pile = 0; pile < FOUNDATIONS; ++pile) {
        const FoundationPile& f = table.foundations[pile];
        if (f.rank > 0) {
            p.foundation[f.suit] = std::uint8_t(f.rank);
            p.pileOfSuit[f.suit] = std::int8_t(pile);
        }
    }
    return p;
}

bool Position::IsWon() const {
    return foundation[0] + foundation[1] + foundation[2] + foundation[3] == CARDS;
}

bool Position::IsDecided() const {
    if (talonLength > 0) {
        return false;
    }
    for (int k = 0; k < COLUMNS; ++k) {
        if (faceDown[k] > 0) {
            return false;
        }
    }
    return true;
}

std::uint64_t Position::Key() const {
    std::uint64_t columns = 0;
    for (int k = 0; k < COLUMNS; ++k) {
        columns += columnHash[k];
    }
    // In draw-three a waste of 0, 3, 6 ... cards or the whole talon reach the same places, and
    // in draw-one every waste size reaches every card, so those positions are one.
    std::uint64_t rest = talonMask;
    if (drawCount == 3 && wastePos % 3 != 0 && wastePos != talonLength) {
        rest |= std::uint64_t(wastePos) << 56;
    }
    return Mix(columns ^ Mix(rest + 0x2545f4914f6cdd1dULL));
}

void Position::RehashColumn(int column) {
    if (length[column] == 0) {
        columnHash[column] = 0;
        return;
    }
    // Face-down cards never move, so a column's place and its face-down count name them.
    std::uint64_t h = faceDown[column] > 0 ? 0x100 * (column + 1) + faceDown[column] : 0x51ed27;
    for (int i = faceDown[column]; i < length[column]; ++i) {
        h = (h ^ (cards[column][i] + 1)) * 0x100000001b3ULL;
    }
    columnHash[column] = Mix(h);
}

bool Position::Fits(Card card, int column) const {
    if (length[column] == 0) {
        return RankOf(card) == KING;
    }
    Card top = cards[column][length[column] - 1];
    return RankOf(top) == RankOf(card) + 1 && OppositeColours(top, card);
}

// A card may go up without loss once nothing could ever want to lie on it: both cards of the
// other colour one rank lower are up, and so is the other suit of its colour two ranks lower
// (the cards that could lie on those).
bool Position::IsSafe(Card card) const {
    int rank = RankOf(card);
    if (rank <= 2) {
        return true;
    }
    int suit = SuitOf(card);
    int other = suit ^ 1;
    int opposite = suit < 2 ? 2 : 0;
    return foundation[opposite] >= rank - 1 && foundation[opposite + 1] >= rank - 1 &&
           foundation[other] >= rank - 2;
}

int Position::FirstEmptyColumn() const {
    for (int k = 0; k < COLUMNS; ++k) {
        if (length[k] == 0) {
            return k;
        }
    }
    return -1;
}

void Position::Apply(const Move& move, std::vector<GameMove>* line) {
    Play(move.step, line);
    if (move.then.kind != MoveKind::None) {
        Play(move.then, line);
    }
    PlaySafeCards(line);
}

void Position::Play(const Step& move, std::vector<GameMove>* line) {
    switch (move.kind) {
    case MoveKind::None:
        break;
    case MoveKind::TalonToFoundation:
        ToFoundation(TakeFromTalon(move.from, line), WASTE_PILE, line);
        break;
    case MoveKind::TalonToColumn: {
        Card card = TakeFromTalon(move.from, line);
        cards[move.to][length[move.to]++] = card;
        RehashColumn(move.to);
        if (line != nullptr) {
            line->push_back({std::uint8_t(WASTE_PILE), std::uint8_t(FIRST_COLUMN_PILE + move.to), 1});
        }
        break;
    }
    case MoveKind::ColumnToFoundation: {
        Card card = cards[move.from][--length[move.from]];
        ToFoundation(card, FIRST_COLUMN_PILE + move.from, line);
        AfterColumnLeft(move.from);
        break;
    }
    case MoveKind::ColumnToColumn: {
        int count = length[move.from] - move.index;
        std::memcpy(&cards[move.to][length[move.to]], &cards[move.from][move.index], std::size_t(count));
        length[move.to] = std::uint8_t(length[move.to] + count);
        length[move.from] = move.index;
        if (line != nullptr) {
            line->push_back({std::uint8_t(FIRST_COLUMN_PILE + move.from),
                             std::uint8_t(FIRST_COLUMN_PILE + move.to), std::uint8_t(count)});
        }
        RehashColumn(move.to);
        AfterColumnLeft(move.from);
        break;
    }
    case MoveKind::FoundationToColumn: {
        int pile = pileOfSuit[move.from];
        Card card = FromFoundation(move.from);
        cards[move.to][length[move.to]++] = card;
        RehashColumn(move.to);
        if (line != nullptr) {
            line->push_back({std::uint8_t(pile), std::uint8_t(FIRST_COLUMN_PILE + move.to), 1});
        }
        break;
    }
    }
}

void Position::EmitDraws(int place, std::vector<GameMove>* line) const {
    if (line == nullptr || place == wastePos) {
        return;
    }
    const int n = talonLength;
    int p = wastePos;
    bool ahead = place > p && (drawCount == 1 || (place - p) % 3 == 0 || place == n);
    if (!ahead) {
        for (; p < n; p += std::min<int>(drawCount, n - p)) {
            line->push_back({STOCK_PILE, WASTE_PILE, std::uint8_t(std::min<int>(drawCount, n - p))});
        }
        line->push_back({WASTE_PILE, STOCK_PILE, std::uint8_t(n)});
        p = 0;
    }
    for (; p < place; p += std::min<int>(drawCount, n - p)) {
        line->push_back({STOCK_PILE, WASTE_PILE, std::uint8_t(std::min<int>(drawCount, n - p))});
    }
}

Card Position::TakeFromTalon(int place, std::vector<GameMove>* line) {
    EmitDraws(place, line);
    Card card = talon[place - 1];
    std::memmove(&talon[place - 1], &talon[place], std::size_t(talonLength - place));
    --talonLength;
    wastePos = std::uint8_t(place - 1);
    talonMask &= ~(1ULL << card);
    return card;
}

void Position::ToFoundation(Card card, int fromPile, std::vector<GameMove>* line) {
    int suit = SuitOf(card);
    if (pileOfSuit[suit] < 0) {
        // An ace goes to the first empty foundation, as a tap in the game sends it.
        bool used[FOUNDATIONS] = {};
        for (int s = 0; s < SUITS; ++s) {
            if (pileOfSuit[s] >= 0) {
                used[pileOfSuit[s]] = true;
            }
        }
        pileOfSuit[suit] = std::int8_t(std::find(used, used + FOUNDATIONS, false) - used);
    }
    ++foundation[suit];
    if (line != nullptr) {
        line->push_back({std::uint8_t(fromPile), std::uint8_t(pileOfSuit[suit]), 1});
    }
}

Card Position::FromFoundation(int suit) {
    Card card = MakeCard(suit, foundation[suit]);
    if (--foundation[suit] == 0) {
        pileOfSuit[suit] = -1;
    }
    return card;
}

void Position::AfterColumnLeft(int column) {
    if (length[column] > 0 && faceDown[column] == length[column]) {
        --faceDown[column];
    }
    RehashColumn(column);
}

// Looks only at the next card of each suit: where it lies, and whether it is safe to play.
void Position::PlaySafeCards(std::vector<GameMove>* line) {
    bool played = true;
    while (played) {
        played = false;
        for (int suit = 0; suit < SUITS; ++suit) {
            if (foundation[suit] == RANKS) {
                continue;
            }
            Card card = MakeCard(suit, foundation[suit] + 1);
            if (!IsSafe(card)) {
                continue;
            }
            // In draw-one every talon card can be reached at any time, so taking one out loses
            // nothing; in draw-three it would shift the cards behind it.
            if (drawCount == 1 && ((talonMask >> card) & 1) != 0) {
                int place = int(std::find(talon, talon + talonLength, card) - talon) + 1;
                ToFoundation(TakeFromTalon(place, line), WASTE_PILE, line);
                played = true;
                continue;
            }
            for (int k = 0; k < COLUMNS; ++k) {
                if (length[k] > faceDown[k] && cards[k][length[k] - 1] == card) {
                    --length[k];
                    ToFoundation(card, FIRST_COLUMN_PILE + k, line);
                    AfterColumnLeft(k);
                    played = true;
                    break;
                }
            }
        }
    }
}

void Position::FinishDecided(std::vector<GameMove>* line) {
    bool played = true;
    while (played && !IsWon()) {
        played = false;
        for (int k = 0; k < COLUMNS; ++k) {
            if (length[k] > 0 && Playable(cards[k][length[k] - 1])) {
                Card card = cards[k][--length[k]];
                ToFoundation(card, FIRST_COLUMN_PILE + k, line);
                AfterColumnLeft(k);
                played = true;
            }
        }
    }
}

} // namespace solver
