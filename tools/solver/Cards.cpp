// Card names, deal-file lines, packs and tables: parsing, formatting and checking.
#include "tools/solver/Cards.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace solver {
namespace {

// Position is meaning in both strings: a rank's index is the rank less one, and a suit's index is
// its suit number. Printing and parsing both rely on this.
constexpr std::string_view RANK_CHARS = "A23456789TJQK";
constexpr std::string_view SUIT_CHARS = "dhsc";

// The range from tab to carriage return also takes in line feed, vertical tab and form feed,
// whatever the locale.
bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Empty parts are kept, so "a||b" gives three parts and an empty text gives one. The parts are
// views into the text and must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        // Running one step past the last character closes the final part, which has no separator
        // after it.
        if (i == text.size() || text[i] == separator) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// A 32-bit decimal with optional white space around it and an optional sign.
std::optional<long long> ParseInt32(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        // The limit is one above INT_MAX so that -2147483648 gets through; the check after the
        // sign is applied refuses the positive 2147483648. Stopping here also keeps a long row of
        // digits from overflowing.
        if (value > static_cast<long long>(INT_MAX) + 1) {
            return std::nullopt;
        }
    }
    value = negative ? -value : value;
    if (value > INT_MAX || value < INT_MIN) {
        return std::nullopt;
    }
    return value;
}

std::optional<Card> ParseFileToken(std::string_view token) {
    std::vector<std::string_view> fields = Split(token, '-');
    // Fields after the second are ignored, so "0-5-9" reads as "0-5". A leading minus makes the
    // first field empty, and the token is refused.
    if (fields.size() < 2) {
        return std::nullopt;
    }
    std::optional<long long> code = ParseInt32(fields[0]);
    std::optional<long long> rank = ParseInt32(fields[1]);
    // The rank must be checked before MakeCard, where rank 14 of suit 0 would come out as the ace
    // of suit 1. The suit code needs no range, since every value maps to a suit.
    if (!code || !rank || *rank < 1 || *rank > RANKS) {
        return std::nullopt;
    }
    return MakeCard(SuitFromFileCode(*code), int(*rank));
}

void SetError(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
}

// The card indexes the array directly, so callers must make sure it is below CARDS.
bool MarkCard(Card card, std::array<bool, CARDS>& seen, std::string* error) {
    if (seen[card]) {
        SetError(error, "card " + CardName(card) + " appears twice");
        return false;
    }
    seen[card] = true;
    return true;
}

} // namespace

int SuitFromFileCode(long long code) {
    switch (code) {
    case 0:
        return 2;
    case 1:
        return 1;
    case 2:
        return 3;
    default:
        return 0;
    }
}

// Undoes SuitFromFileCode for codes 0 to 3. Other codes don't survive a round trip: 9 reads as
// suit 0 and is written as 3.
int FileCodeOfSuit(int suit) {
    constexpr int CODES[SUITS] = {3, 1, 0, 2};
    return CODES[suit];
}

std::string CardName(Card card) {
    return {RANK_CHARS[RankOf(card) - 1], SUIT_CHARS[SuitOf(card)]};
}

std::optional<Card> ParseCardName(std::string_view text) {
    text = Trim(text);
    // No card name contains a hyphen, so one is enough to tell a deal-file token.
    if (text.find('-') != std::string_view::npos) {
        return ParseFileToken(text);
    }
    if (text.size() < 2 || text.size() > 3) {
        return std::nullopt;
    }
    char suitChar = char(std::tolower(static_cast<unsigned char>(text.back())));
    std::string_view rankText = text.substr(0, text.size() - 1);
    std::size_t suit = SUIT_CHARS.find(suitChar);
    std::size_t rank = std::string_view::npos;
    // A zero-based index like those from RANK_CHARS, where T stands at 9; the final line adds one.
    if (rankText == "10") {
        rank = 9;
    } else if (rankText.size() == 1) {
        rank = RANK_CHARS.find(char(std::toupper(static_cast<unsigned char>(rankText[0]))));
    }
    if (suit == std::string_view::npos || rank == std::string_view::npos) {
        return std::nullopt;
    }
    return MakeCard(int(suit), int(rank) + 1);
}

std::string FileToken(Card card) {
    return std::to_string(FileCodeOfSuit(SuitOf(card))) + "-" + std::to_string(RankOf(card));
}

std::optional<Layout> ParseLayoutLine(std::string_view line, std::string* error) {
    std::vector<std::string_view> groups = Split(line, '|');
    if (groups.size() < COLUMNS) {
        SetError(error, "fewer than seven groups");
        return std::nullopt;
    }
    Layout layout;
    std::array<bool, CARDS> seen{};
    // Only the outer white space of a group is trimmed. Repeated spaces give empty tokens, which
    // are skipped, but a tab between two cards stays inside a token and makes it fail. An empty
    // group leaves its column empty.
    for (int k = 0; k < COLUMNS; ++k) {
        for (std::string_view token : Split(Trim(groups[k]), ' ')) {
            if (token.empty()) {
                continue;
            }
            std::optional<Card> card = ParseFileToken(token);
            if (!card) {
                SetError(error, "bad card token '" + std::string(token) + "'");
                return std::nullopt;
            }
            if (!MarkCard(*card, seen, error)) {
                return std::nullopt;
            }
            layout.columns[k].push_back(*card);
        }
    }
    return layout;
}

std::string FormatLayoutLine(const Layout& layout) {
    std::string line;
    for (int k = 0; k < COLUMNS; ++k) {
        if (k > 0) {
            line += '|';
        }
        for (std::size_t i = 0; i < layout.columns[k].size(); ++i) {
            if (i > 0) {
                line += ' ';
            }
            line += FileToken(layout.columns[k][i]);
        }
    }
    return line;
}

bool IsStandardLayout(const Layout& layout) {
    for (int k = 0; k < COLUMNS; ++k) {
        if (layout.columns[k].size() != std::size_t(k + 1)) {
            return false;
        }
    }
    return true;
}

// Going through card numbers rather than the layout gives rising order; a standard layout leaves
// 24 cards.
std::vector<Card> CardsOutside(const Layout& layout) {
    std::array<bool, CARDS> used{};
    for (const auto& column : layout.columns) {
        for (Card card : column) {
            used[card] = true;
        }
    }
    std::vector<Card> rest;
    for (int c = 0; c < CARDS; ++c) {
        if (!used[c]) {
            rest.push_back(Card(c));
        }
    }
    return rest;
}

bool CheckTable(const Table& table, std::string* error) {
    std::array<bool, CARDS> seen{};
    std::array<bool, SUITS> suitUsed{};
    for (const FoundationPile& pile : table.foundations) {
        if (pile.rank < 0 || pile.rank > RANKS || pile.suit < 0 || pile.suit >= SUITS) {
            SetError(error, "bad foundation");
            return false;
        }
        // Only piles holding cards claim a suit: empty ones keep the default suit 0 and may share
        // it.
        if (pile.rank > 0 && suitUsed[pile.suit]) {
            SetError(error, "two foundations of one suit");
            return false;
        }
        suitUsed[pile.suit] = suitUsed[pile.suit] || pile.rank > 0;
        // A pile's rank stands for every card from the ace up. They can be marked without a
        // duplicate test because no two filled piles share a suit; a copy in a column or the stock
        // is caught later.
        for (int rank = 1; rank <= pile.rank; ++rank) {
            seen[MakeCard(pile.suit, rank)] = true;
        }
    }
    for (int k = 0; k < COLUMNS; ++k) {
        const auto& column = table.columns[k];
        int down = table.faceDown[k];
        // A column of 3 may have 0 to 2 cards face down, an empty one exactly 0.
        if (down < 0 || (column.empty() ? down != 0 : down >= int(column.size()))) {
            SetError(error, "column " + std::to_string(k) + " needs a face-up top card");
            return false;
        }
        for (Card card : column) {
            // The range test comes first because MarkCard would otherwise index past the array.
            if (card >= CARDS || !MarkCard(card, seen, error)) {
                return false;
            }
        }
    }
    for (Card card : table.stock) {
        if (card >= CARDS || !MarkCard(card, seen, error)) {
            return false;
        }
    }
    // Duplicates have been refused by now, so 52 marks mean each card is in exactly one place.
    if (std::count(seen.begin(), seen.end(), true) != CARDS) {
        SetError(error, "some cards are missing");
        return false;
    }
    return true;
}

std::optional<Table> TableFromLayout(const Layout& layout, const std::vector<Card>& stock,
                                     std::string* error) {
    Table table;
    for (int k = 0; k < COLUMNS; ++k) {
        table.columns[k] = layout.columns[k];
        // All but the top card lie face down: 5 cards give 4. The max turns the -1 of an empty
        // column into 0, as CheckTable requires.
        table.faceDown[k] = std::max(0, int(layout.columns[k].size()) - 1);
    }
    table.stock = stock;
    if (!CheckTable(table, error)) {
        return std::nullopt;
    }
    return table;
}

std::optional<Table> TableFromPack(const std::vector<Card>& pack, std::string* error) {
    if (pack.size() != CARDS) {
        SetError(error, "a pack needs 52 cards");
        return std::nullopt;
    }
    Table table;
    std::size_t next = 0;
    // Pass 0 deals seven cards, pass 1 six, down to one, 28 in all. Column 1 thus gets pack[1] and
    // pack[7], and the stock starts at pack[28].
    for (int pass = 0; pass < COLUMNS; ++pass) {
        for (int k = pass; k < COLUMNS; ++k) {
            table.columns[k].push_back(pack[next++]);
        }
    }
    for (int k = 0; k < COLUMNS; ++k) {
        table.faceDown[k] = k;
    }
    table.stock.assign(pack.begin() + LAYOUT_CARDS, pack.end());
    if (!CheckTable(table, error)) {
        return std::nullopt;
    }
    return table;
}

std::optional<std::vector<Card>> ParseCardList(std::string_view text, std::string* error) {
    std::vector<Card> cards;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsSpace(text[i])) {
            ++i;
        }
        std::size_t start = i;
        while (i < text.size() && !IsSpace(text[i])) {
            ++i;
        }
        // Trailing white space ends up here with no token to read.
        if (start == i) {
            break;
        }
        std::string_view token = text.substr(start, i - start);
        std::optional<Card> card = ParseCardName(token);
        if (!card) {
            SetError(error, "bad card '" + std::string(token) + "'");
            return std::nullopt;
        }
        cards.push_back(*card);
    }
    return cards;
}

std::string FormatCardList(const std::vector<Card>& cards) {
    std::string text;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (i > 0) {
            text += ' ';
        }
        text += CardName(cards[i]);
    }
    return text;
}

// Each index is mixed in at its own step, so swapping a and b gives another seed. The right side
// is evaluated first, so the XOR applies to the state Next has already advanced.
std::uint64_t Rng::Derive(std::uint64_t seed, std::uint64_t a, std::uint64_t b) {
    Rng rng(seed ^ 0x6a09e667f3bcc908ULL);
    rng.state ^= rng.Next() + a * 0x9e3779b97f4a7c15ULL;
    rng.state ^= rng.Next() + b * 0xbb67ae8584caa73bULL;
    return rng.Next();
}

std::uint64_t Rng::Next() {
    // splitmix64: a 64-bit counter through a strong mixer.
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// The limit is a multiple of bound, and draws at or above it are thrown away, since a partial last
// block would favour small results. For bound 10 the top six values are redrawn. The bound must
// not be 0.
std::uint32_t Rng::Below(std::uint32_t bound) {
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
    std::uint64_t value = Next();
    while (value >= limit) {
        value = Next();
    }
    return std::uint32_t(value % bound);
}

std::vector<Card> FullPack() {
    std::vector<Card> pack(CARDS);
    for (int c = 0; c < CARDS; ++c) {
        pack[c] = Card(c);
    }
    return pack;
}

// Columns are cut from the pack in consecutive stretches: card 0, then 1 and 2, then 3 to 5.
// TableFromPack deals by rows, so the same pack gives a different table there. The last 24
// shuffled cards are dropped, and their order with them.
Layout RandomLayout(Rng& rng) {
    std::vector<Card> pack = FullPack();
    rng.Shuffle(pack);
    Layout layout;
    std::size_t next = 0;
    for (int k = 0; k < COLUMNS; ++k) {
        layout.columns[k].assign(pack.begin() + next, pack.begin() + next + k + 1);
        next += k + 1;
    }
    return layout;
}

} // namespace solver
