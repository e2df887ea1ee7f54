// Fuzz target: any text as a line of the deal file never crashes, and an accepted line is dealable.
#include "game/deals/CardSolvableRound.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view line(reinterpret_cast<const char*>(data), size);
    auto round = game::CardSolvableRound::TryParse(line);
    if (!round) {
        return 0;
    }
    // An accepted line names seven columns of real cards, each card once.
    if (round->cardList.size() < 7) {
        std::abort();
    }
    std::set<std::pair<int, int>> seen;
    for (std::size_t k = 0; k < 7; ++k) {
        for (const auto& item : round->cardList[k]) {
            if (item.suit < 0 || item.suit > 3 || item.rank < 1 || item.rank > 13 ||
                !seen.insert({item.suit, item.rank}).second) {
                std::abort();
            }
        }
    }
    return 0;
}
