// The pile-record check.
#include "game/table/PileRecords.h"

#include <array>
#include <nlohmann/json.hpp>

namespace game {

std::string CheckPileRecords(const std::vector<std::string>& records, int& cardCount) {
    std::array<bool, 52> seen{};
    cardCount = 0;
    try {
        for (const std::string& r : records) {
            // Keep the parsed record alive for the loop: a range over a member of a temporary dangles.
            const nlohmann::json record = nlohmann::json::parse(r);
            for (const auto& c : record.at("cards")) {
                int s = c.at("suit").get<int>(), k = c.at("rank").get<int>();
                c.at("flip").get<bool>();
                if (s < 0 || s > 3 || k < 1 || k > 13) {
                    return "a card with suit " + std::to_string(s) + " rank " + std::to_string(k);
                }
                if (seen[static_cast<std::size_t>(s * 13 + k - 1)]) {
                    return "card suit " + std::to_string(s) + " rank " + std::to_string(k) + " appears twice";
                }
                seen[static_cast<std::size_t>(s * 13 + k - 1)] = true;
                ++cardCount;
            }
        }
    } catch (const std::exception& ex) {
        return ex.what();
    }
    return {};
}

} // namespace game
