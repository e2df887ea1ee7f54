// Fuzz target: any text as a table file for `setup` is read without touching a table, and a table it
// accepts holds the 14 piles, the full pack once and keeps every rule.
#include "fuzz/FuzzSupport.h"
#include "game/app/TableScript.h"
#include "game/table/PileRecords.h"
#include "game/table/TableCheck.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietBoundedLog();
    std::vector<game::CardSlotData> layout;
    if (std::optional<std::string> error = game::ReadTableFile(std::string(fuzz::Text(data, size)), layout)) {
        fuzz::RequireShort(*error);
        return 0;
    }
    if (layout.size() != game::PileIndex::PILE_COUNT) {
        std::abort();
    }
    game::PlainTable table;
    for (std::size_t i = 0; i < layout.size(); ++i) {
        for (const game::CardData& c : layout[i].cards) {
            table[i].push_back({c.suit, c.rank, c.flip});
        }
    }
    if (!game::TableFault(table, false).empty()) {
        std::abort();
    }
    return 0;
}
