// One deal of the deal list: the cards of the seven tableau columns, parsed from a line of the file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// One card of a deal: suit in the table's numbering (0 diamonds, 1 hearts, 2 spades, 3 clubs) and
// rank as written (1 ace to 13 king). Built from a token "S-R" whose S is the file's own suit code
// (0 spades, 1 hearts, 2 clubs, anything else diamonds). Each field may carry surrounding white
// space and a sign; fields after the second are ignored. A token that is not two decimal integers
// joined by "-" throws std::invalid_argument.
struct CardSolvableItem {
    int suit = 0;
    int rank = 0;

    CardSolvableItem() = default;
    CardSolvableItem(int suit_, int rank_) : suit(suit_), rank(rank_) {}
    explicit CardSolvableItem(std::string_view s);

    static int TranslateKeswinSuit(int s);

    bool operator==(const CardSolvableItem&) const = default;
};

// A parsed deal: cardList[k] is tableau column k, bottom card first, top card last. A line gives one
// list per "|"-separated group, empty groups included; lists after the seventh are kept but never
// dealt. The dealing consumes the lists, so a record serves one deal.
//
// The constructor only parses (and throws std::invalid_argument on a bad token); whether the record
// can be dealt is a separate question, answered by Fault(): at least seven lists, each of the first
// seven holding at least one card, every rank 1 to 13 and no card named twice. TryParse does both and
// gives nullopt, logged with "====ex=", for a line that fails either, so a bad line is never
// half-dealt.
class CardSolvableRound {
  public:
    static constexpr int COLUMN_COUNT = 7;

    std::vector<std::vector<CardSolvableItem>> cardList;

    CardSolvableRound() = default;
    explicit CardSolvableRound(std::string_view line);

    // Why this record cannot be dealt, or the empty text when it can.
    std::string Fault() const;
    bool IsValid() const { return Fault().empty(); }

    static std::optional<CardSolvableRound> TryParse(std::string_view line);
};

} // namespace game
