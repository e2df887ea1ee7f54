// The pile record, the one JSON shape in which a pile's cards are stored, and its check.
#pragma once

#include "game/settings/JsonRecord.h"
#include "game/table/KlondikeRules.h"

#include <string>
#include <vector>

namespace game {

// One card of a pile record: {"suit":0-3,"rank":1-13,"flip":true|false}, in this order. The rules'
// card value itself, so that what is read needs no copying to be checked.
using CardData = CardValue;
inline void to_json(nlohmann::ordered_json& j, const CardValue& c) {
    j["suit"] = c.suit;
    j["rank"] = c.rank;
    j["flip"] = c.flip;
}
inline void from_json(const nlohmann::ordered_json& j, CardValue& c) {
    j.at("suit").get_to(c.suit);
    j.at("rank").get_to(c.rank);
    j.at("flip").get_to(c.flip);
}

// A pile's record, written compact as {"anchorIndex":9,"cards":[...]}, cards bottom first (for the
// stock, top first). Reading needs only "cards": anchorIndex is written for whoever reads the text,
// and a pile is rebuilt where its key says, so a record without it reads with anchorIndex 0.
struct CardSlotData {
    int anchorIndex = 0;
    std::vector<CardData> cards;
    bool operator==(const CardSlotData&) const = default;

    friend void to_json(nlohmann::ordered_json& j, const CardSlotData& d) {
        j["anchorIndex"] = d.anchorIndex;
        j["cards"] = d.cards;
    }
    friend void from_json(const nlohmann::ordered_json& j, CardSlotData& d) {
        j.at("cards").get_to(d.cards);
        if (auto it = j.find("anchorIndex"); it != j.end() && it->is_number_integer()) {
            d.anchorIndex = it->get<int>();
        }
    }
};

// Reads each record without touching any pile. Returns an empty text when every card is a real one
// and none is named twice, else what is wrong; cardCount receives the number of cards named, and
// read (when given) the records in the order given.
std::string CheckPileRecords(const std::vector<std::string>& records, int& cardCount,
                             std::vector<CardSlotData>* read = nullptr);

} // namespace game
