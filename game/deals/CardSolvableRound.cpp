// Parsing and checking deal lines.
#include "game/deals/CardSolvableRound.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"

#include <array>
#include <limits>
#include <stdexcept>

namespace game {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) {
    return eng::TrimIf(s, IsBlank);
}

// One separator more always means one part more, and empty parts are kept: "a||b" gives "a", ""
// and "b", and an empty text gives one empty part. The parts are views into s, so they last only
// as long as the text behind it.
std::vector<std::string_view> Split(std::string_view s, char separator) {
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    for (std::size_t at = s.find(separator); at != std::string_view::npos; at = s.find(separator, from)) {
        parts.push_back(s.substr(from, at - from));
        from = at + 1;
    }
    parts.push_back(s.substr(from));
    return parts;
}

// A 32-bit decimal integer with optional surrounding white space and sign.
int ParseField(std::string_view field, std::string_view token) {
    std::string_view s = Trim(field);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) {
        throw std::invalid_argument("card token " + eng::Excerpt(token) + " has an empty number");
    }
    // Wider than int, so that a too large number can be noticed before it overflows: the check
    // after each digit keeps value at 2147483648 or less before the next multiplication.
    long long value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') {
            throw std::invalid_argument("card token " + eng::Excerpt(token) + " is not S-R");
        }
        value = value * 10 + (c - '0');
        // One more than the largest int passes here because -2147483648 needs that magnitude. The
        // sign is applied after the loop, and the second check then rejects a positive 2147483648.
        if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1) {
            throw std::invalid_argument("card token " + eng::Excerpt(token) + " has a number out of range");
        }
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<int>::max()) {
        throw std::invalid_argument("card token " + eng::Excerpt(token) + " has a number out of range");
    }
    return static_cast<int>(value);
}

} // namespace

CardSolvableItem::CardSolvableItem(std::string_view s) {
    // Every '-' separates, so a leading minus becomes an empty first field: "-1-5" splits into "",
    // "1" and "5" and throws for the empty number. "2-13" gives suit code 2, which is stored as 3,
    // and rank 13.
    const std::vector<std::string_view> fields = Split(s, '-');
    if (fields.size() < 2) {
        throw std::invalid_argument("card token " + eng::Excerpt(s) + " lacks the '-'");
    }
    suit = TranslateKeswinSuit(ParseField(fields[0], s));
    rank = ParseField(fields[1], s);
}

int CardSolvableItem::TranslateKeswinSuit(int s) {
    switch (s) {
    case 0:
        return 2; // spades
    case 1:
        return 1; // hearts
    case 2:
        return 3; // clubs
    // Every other code lands here, so "3-4" and "9-4" both give the four of diamonds, and a parsed
    // suit is always 0 to 3.
    default:
        return 0; // diamonds
    }
}

CardSolvableRound::CardSolvableRound(std::string_view line) {
    eng::Log("CardSolvableRound constructor line = " + eng::Excerpt(line));
    for (std::string_view group : Split(line, '|')) {
        std::vector<CardSolvableItem>& column = cardList.emplace_back();
        // Trimming the group first drops the carriage return that a CR LF file leaves at the end
        // of a line. Within the group only spaces separate tokens; a run of them yields empty
        // tokens, which are skipped.
        for (std::string_view token : Split(Trim(group), ' ')) {
            if (!token.empty()) {
                column.emplace_back(token);
            }
        }
    }
}

// Stops at the first problem found. Lists after the seventh are not looked at, neither for range
// nor for repeated cards.
std::string CardSolvableRound::Fault() const {
    if (cardList.size() < COLUMN_COUNT) {
        return "only " + std::to_string(cardList.size()) + " columns, 7 wanted";
    }
    std::array<bool, 4 * 13> named{};
    for (std::size_t k = 0; k < COLUMN_COUNT; ++k) {
        if (cardList[k].empty()) {
            return "column " + std::to_string(k) + " is empty";
        }
        for (const CardSolvableItem& item : cardList[k]) {
            const std::string card = std::to_string(item.suit) + "/" + std::to_string(item.rank);
            if (item.suit < 0 || item.suit > 3 || item.rank < 1 || item.rank > 13) {
                return "card " + card + " (suit/rank) does not exist";
            }
            // The range check above must come first, as it keeps the index inside the 52 flags:
            // suit 0 rank 1 is flag 0, suit 3 rank 13 is 3 * 13 + 13 - 1 = 51.
            bool& seen = named[static_cast<std::size_t>(item.suit * 13 + item.rank - 1)];
            if (seen) {
                return "card " + card + " (suit/rank) is named twice";
            }
            seen = true;
        }
    }
    return "";
}

std::optional<CardSolvableRound> CardSolvableRound::TryParse(std::string_view line) {
    try {
        CardSolvableRound round(line);
        if (std::string fault = round.Fault(); !fault.empty()) {
            eng::Log("====ex=deal cannot be dealt: " + fault + "; line = " + eng::Excerpt(line));
            return std::nullopt;
        }
        return round;
    } catch (const std::invalid_argument& e) {
        eng::Log("====ex=" + std::string(e.what()) + "; line = " + eng::Excerpt(line));
        return std::nullopt;
    }
}

} // namespace game
