// Cards, starting tables and the text forms the solver reads and writes (deal-file lines, packs).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace solver {

constexpr int SUITS = 4;
constexpr int RANKS = 13;
constexpr int KING = RANKS;
constexpr int CARDS = 52;
constexpr int COLUMNS = 7;
constexpr int FOUNDATIONS = 4;
constexpr int LAYOUT_CARDS = 28;

// Pile indices of the game's pile table: foundations 0-3, waste, stock, then the seven columns.
constexpr int WASTE_PILE = 5;
constexpr int STOCK_PILE = 6;
constexpr int FIRST_COLUMN_PILE = 7;

// A card in one byte: suit * 13 + rank - 1, with the game's suit numbers (0 diamonds, 1 hearts,
// 2 spades, 3 clubs; red below 2) and ranks 1 (ace) to 13 (king).
using Card = std::uint8_t;

// Suit and rank of every byte value, read from a table: the solver asks for them in its innermost
// loops, where a division would cost more than the look-up.
struct CardParts {
    std::uint8_t suit[256];
    std::uint8_t rank[256];
};

constexpr CardParts MakeCardParts() {
    CardParts parts{};
    for (int card = 0; card < 256; ++card) {
        parts.suit[card] = std::uint8_t(card / RANKS);
        parts.rank[card] = std::uint8_t(card % RANKS + 1);
    }
    return parts;
}

inline constexpr CardParts CARD_PARTS = MakeCardParts();

constexpr Card MakeCard(int suit, int rank) {
    return Card(suit * RANKS + rank - 1);
}
constexpr int SuitOf(Card card) {
    return CARD_PARTS.suit[card];
}
constexpr int RankOf(Card card) {
    return CARD_PARTS.rank[card];
}
constexpr bool IsRed(Card card) {
    return SuitOf(card) < 2;
}
// Whether `upper` may lie on `lower` in a column.
constexpr bool Takes(Card lower, Card upper) {
    return RankOf(lower) == RankOf(upper) + 1 && IsRed(lower) != IsRed(upper);
}

// Per card: the cards that may lie on it in a column, as a mask (bit c for card c).
struct LaidOnTable {
    std::uint64_t cards[CARDS] = {};
};

constexpr LaidOnTable MakeLaidOnTable() {
    LaidOnTable table;
    for (int lower = 0; lower < CARDS; ++lower) {
        for (int upper = 0; upper < CARDS; ++upper) {
            if (Takes(Card(lower), Card(upper))) {
                table.cards[lower] |= std::uint64_t(1) << upper;
            }
        }
    }
    return table;
}

inline constexpr LaidOnTable LAID_ON = MakeLaidOnTable();

// Takes for two cards of the pack, with one look-up.
constexpr bool LiesOn(Card lower, Card upper) {
    return ((LAID_ON.cards[lower] >> upper) & 1) != 0;
}

// The deal file numbers suits its own way: 0 spades, 1 hearts, 2 clubs, anything else diamonds.
int SuitFromFileCode(long long code);
int FileCodeOfSuit(int suit);

// "Ah", "Td", "Ks": rank A 2-9 T J Q K, suit d h s c. Parsing also takes "10" and capitals, and a
// deal-file token "S-R".
std::string CardName(Card card);
std::optional<Card> ParseCardName(std::string_view text);
std::string FileToken(Card card);

// One line of the deal file: seven columns, each from its bottom card to its top card. Parsing
// follows the game's reader to the letter (groups split at '|', trimmed, split at single spaces,
// tokens "S-R" with signed decimal fields); on top of that a layout only counts as dealable when
// it has at least seven groups, ranks 1 to 13 and no card twice. Groups after the seventh are
// ignored, as the dealing ignores them.
struct Layout {
    std::array<std::vector<Card>, COLUMNS> columns;
};

std::optional<Layout> ParseLayoutLine(std::string_view line, std::string* error = nullptr);
std::string FormatLayoutLine(const Layout& layout);
// True for the ordinary shape: 1 to 7 cards in the columns in order, 28 in all.
bool IsStandardLayout(const Layout& layout);
// The cards a layout leaves for the stock, in card order.
std::vector<Card> CardsOutside(const Layout& layout);

// A foundation by pile index: which suit it holds and its top rank (0 when empty).
struct FoundationPile {
    int suit = 0;
    int rank = 0;
};

// A position to start solving from. Each column lists its cards from the bottom; the first
// faceDown of them lie face down. The stock is listed top card first and the waste starts empty.
// A table is complete when every card is in exactly one place, foundations included.
struct Table {
    std::array<std::vector<Card>, COLUMNS> columns;
    std::array<int, COLUMNS> faceDown{};
    std::array<FoundationPile, FOUNDATIONS> foundations{};
    std::vector<Card> stock;
};

bool CheckTable(const Table& table, std::string* error = nullptr);
// The table the game deals from a layout, with the given stock order (top card first).
std::optional<Table> TableFromLayout(const Layout& layout, const std::vector<Card>& stock,
                                     std::string* error = nullptr);
// A whole shuffled pack dealt as the game deals without a deal-file line: row by row over the
// columns that still have room (column k takes k + 1 cards), the other 24 to the stock in order.
std::optional<Table> TableFromPack(const std::vector<Card>& pack, std::string* error = nullptr);
// White-space separated card names.
std::optional<std::vector<Card>> ParseCardList(std::string_view text, std::string* error = nullptr);
std::string FormatCardList(const std::vector<Card>& cards);

// A small, fast generator whose sequence is the same on every platform, so that a seed names
// the same deals everywhere.
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : state(seed) {}
    // A seed derived from a base seed and up to two indices, for one independent stream per job.
    static std::uint64_t Derive(std::uint64_t seed, std::uint64_t a, std::uint64_t b = 0);
    std::uint64_t Next();
    // Uniform in 0 to bound - 1.
    std::uint32_t Below(std::uint32_t bound);
    template <class T> void Shuffle(std::vector<T>& items) {
        for (std::size_t n = items.size(); n >= 2; --n) {
            std::swap(items[Below(std::uint32_t(n))], items[n - 1]);
        }
    }

  private:
    std::uint64_t state;
};

std::vector<Card> FullPack();
Layout RandomLayout(Rng& rng);

} // namespace solver
