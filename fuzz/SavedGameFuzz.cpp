// Fuzz target: any texts under the saved game's keys (one a line, in the order of SavedGame::Keys:
// score record, history, seven columns, four foundations, waste, stock, game type, date) are read
// and checked without a crash, and a game the check lets through lays out a table that keeps the
// rules.
#include "fuzz/FuzzSupport.h"
#include "game/control/SavedGame.h"
#include "game/daily/CalendarDate.h"
#include "game/table/PileRecords.h"
#include "game/table/TableCheck.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
const game::TablePiles PILES{{"CardAnchor_7", "CardAnchor_8", "CardAnchor_9", "CardAnchor_10",
                              "CardAnchor_11", "CardAnchor_12", "CardAnchor_13"},
                             {"CardSite_0", "CardSite_1", "CardSite_2", "CardSite_3"},
                             "CardDraw",
                             "CardDeck"};

// What a restore lays out keeps the rules: the records read, the pack whole when asked.
void RequireSound(const game::SavedGame& saved, bool fullPack) {
    int count = 0;
    std::vector<game::CardSlotData> piles;
    game::PlainTable table;
    if (!game::CheckPileRecords(saved.PilesInRestoreOrder(), count, &piles).empty() ||
        !game::TableOfRestoreOrder(piles, table) || !game::TableFault(table, !fullPack).empty() ||
        (fullPack && count != 52)) {
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietBoundedLog();
    eng::KeyValueStore* store = &fuzz::EngineStore();
    const std::vector<std::string> keys = game::SavedGame::Keys(PILES);
    std::vector<std::string> lines = fuzz::Parts(fuzz::Text(data, size), '\n');
    lines.resize(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        store->SetString(keys[i], lines[i]);
    }
    for (bool fullPack : {true, false}) {
        if (std::optional<game::SavedGame> saved = game::SavedGame::Read(PILES, fullPack)) {
            RequireSound(*saved, fullPack);
            game::CalendarDate date;
            game::CalendarDate::Parse(saved->date, date);
        }
    }
    return 0;
}
