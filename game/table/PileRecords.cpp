// The pile-record check.
#include "game/table/PileRecords.h"

#include <array>

namespace game {

// Parses the records one by one and stops at the first bad record, unreal card or repeated card,
// returning the reason. The parsed piles are gathered locally and handed over only when all pass,
// so read is untouched on failure, while cardCount then holds the cards counted so far.
std::string CheckPileRecords(const std::vector<std::string>& records, int& cardCount,
                             std::vector<CardSlotData>* read) {
    std::array<bool, KlondikeRules::PACK_SIZE> seen{};
    cardCount = 0;
    std::vector<CardSlotData> piles;
    for (const std::string& r : records) {
        std::string error;
        std::optional<CardSlotData> record = ParseJsonRecord<CardSlotData>(r, &error);
        if (!record) {
            return error;
        }
        for (const CardData& c : record->cards) {
            const int s = c.suit, k = c.rank;
            // Must precede PackIndex, whose result indexes seen.
            if (s < 0 || s >= KlondikeRules::SUIT_COUNT || k < KlondikeRules::ACE ||
                k > KlondikeRules::KING) {
                return "a card with suit " + std::to_string(s) + " rank " + std::to_string(k);
            }
            const auto at = static_cast<std::size_t>(KlondikeRules::PackIndex(c));
            // seen spans all records, so a repeat in another pile is caught too.
            if (seen[at]) {
                return "card suit " + std::to_string(s) + " rank " + std::to_string(k) + " appears twice";
            }
            seen[at] = true;
            ++cardCount;
        }
        piles.push_back(std::move(*record));
    }
    if (read) {
        *read = std::move(piles);
    }
    return {};
}

} // namespace game
