// The saved game, the initial layout, the deal marker and the early-win counter in the store.
#include "game/control/SavedGame.h"

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/control/GameControl.h"
#include "game/settings/GameSaveData.h"
#include "game/settings/JsonRecord.h"
#include "game/settings/MyPlayerPrefs.h"
#include "game/stats/Stats.h"
#include "game/table/CardAnchor.h"
#include "game/table/CardDeck.h"
#include "game/table/CardDraw.h"
#include "game/table/CardSite.h"
#include "game/table/Move.h"
#include "game/table/PileRecords.h"
#include "game/table/TableCheck.h"

#include <charconv>

namespace game {
namespace {
using P = MyPlayerPrefs;

// Every key of the saved game with the text it holds in game, in the order of SavedGame::Keys. The
// game type is the one value that is not a text; it is bound to typeText, which the caller converts.
std::vector<std::pair<std::string, std::string*>> Bind(const TablePiles& piles, SavedGame& game,
                                                       std::string& typeText) {
    // Sized before any address is taken, because a later resize could move the strings and leave
    // the returned pointers dangling. It also gives every pile a text, empty if the game had none
    // for it.
    game.columns.resize(piles.columns.size());
    game.foundations.resize(piles.foundations.size());
    // Seven columns and four foundations make 17 pairs: 2 here, 11 for those piles, then waste,
    // stock, game type and date.
    std::vector<std::pair<std::string, std::string*>> out{{Stats::saveDataName, &game.stats},
                                                          {MoveHistory::saveDataName, &game.history}};
    for (std::size_t i = 0; i < piles.columns.size(); ++i) {
        out.emplace_back(SavedGame::SAVE_PREFIX + piles.columns[i], &game.columns[i]);
    }
    for (std::size_t i = 0; i < piles.foundations.size(); ++i) {
        out.emplace_back(SavedGame::SAVE_PREFIX + piles.foundations[i], &game.foundations[i]);
    }
    out.emplace_back(SavedGame::SAVE_PREFIX + piles.waste, &game.waste);
    out.emplace_back(SavedGame::SAVE_PREFIX + piles.stock, &game.stock);
    out.emplace_back(SavedGame::KEY_GAME_TYPE, &typeText);
    out.emplace_back(SavedGame::KEY_DATE_TIME, &game.date);
    return out;
}

// Accepts the text only if the number uses all of it: "12" gives 12 and "-1" gives -1, while
// "12x", " 12", the empty text and a value too large for int give nullopt.
std::optional<int> ReadDecimal(const std::string& text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

// Needs the controller's waste and stock to be set, since both are dereferenced without a test.
TablePiles TablePiles::Of(const GameControl& control) {
    TablePiles piles;
    for (const CardAnchor* a : control.cardAnchorList) {
        piles.columns.push_back(a->type);
    }
    for (const CardSite* s : control.cardSiteList) {
        piles.foundations.push_back(s->type);
    }
    piles.waste = control.cardDraw->type;
    piles.stock = control.cardDeck->type;
    return piles;
}

// Takes the keys from Bind with a throwaway game, so Erase covers exactly the keys that Write and
// Read use.
std::vector<std::string> SavedGame::Keys(const TablePiles& piles) {
    SavedGame scratch;
    std::string typeText;
    std::vector<std::string> keys;
    for (const auto& [key, text] : Bind(piles, scratch, typeText)) {
        keys.push_back(key);
    }
    return keys;
}

void SavedGame::Write(const TablePiles& piles) const {
    // Bind hands out writable pointers and may resize the pile lists, so a const game is written
    // from a copy.
    SavedGame game = *this;
    std::string typeText = std::to_string(gameType);
    for (const auto& [key, text] : Bind(piles, game, typeText)) {
        P::SetString(key, *text);
    }
    P::Save();
    // The game saved on pause lives in the database file itself, not only in its write-ahead log.
    if (eng::KeyValueStore* store = P::Store()) {
        store->Checkpoint();
    }
}

void SavedGame::Erase(const TablePiles& piles) {
    for (const std::string& key : Keys(piles)) {
        // Keys are emptied, not removed; Read treats an empty text like a missing one and finds no
        // game.
        P::SetString(key, "");
    }
    // Inside a batch (the records of a win) the erase joins the batch's one flush.
    if (GameSaveData* data = GameSaveData::Instance()) {
        data->Flush();
    } else {
        P::Save();
    }
}

std::optional<SavedGame> SavedGame::Read(const TablePiles& piles, bool requireFullPack) {
    SavedGame game;
    std::string typeText;
    for (const auto& [key, text] : Bind(piles, game, typeText)) {
        *text = P::GetString(key, "");
        // Comparing the addresses singles out the history, the one text that may be empty. The
        // first other empty text ends the read without a log line.
        if (text->empty() && text != &game.history) {
            return std::nullopt;
        }
    }
    std::optional<int> type = ReadDecimal(typeText);
    if (!type) {
        return std::nullopt;
    }
    // Any integer passes here; LoadGame takes 1 as the daily game and everything else as a normal
    // one.
    game.gameType = *type;
    if (std::string problem = game.Check(requireFullPack); !problem.empty()) {
        eng::Log("====ex= saved game not restored: " + problem);
        return std::nullopt;
    }
    return game;
}

// DoLoadGame2 pairs these records with its slots by index alone, so both orders must change
// together. The table check relies on the same order.
std::vector<std::string> SavedGame::PilesInRestoreOrder() const {
    std::vector<std::string> records{stock, waste};
    records.insert(records.end(), foundations.begin(), foundations.end());
    records.insert(records.end(), columns.begin(), columns.end());
    return records;
}

// Stops at the first fault and returns its text. Pile records come first, because the card count
// and the parsed piles feed the later tests.
std::string SavedGame::Check(bool requireFullPack) const {
    int count = 0;
    std::vector<CardSlotData> piles;
    if (std::string problem = CheckPileRecords(PilesInRestoreOrder(), count, &piles); !problem.empty()) {
        return problem;
    }
    std::string error;
    std::optional<Stats::StatsData> score = ParseJsonRecord<Stats::StatsData>(stats, &error);
    if (!score) {
        return error;
    }
    // A record can parse and still hold values that are not allowed, hence a second test.
    if (std::string fault = score->Fault(); !fault.empty()) {
        return fault;
    }
    std::vector<Move> moves;
    // An empty history stands for no moves and skips the parser.
    if (!history.empty()) {
        std::optional<std::vector<Move>> parsed = ParseJsonRecord<std::vector<Move>>(history, &error);
        if (!parsed) {
            return error;
        }
        moves = std::move(*parsed);
    }
    if (requireFullPack && count != 52) {
        return std::to_string(count) + " cards instead of 52";
    }
    PlainTable table;
    // The 13 records are stock, waste and eleven foundations and columns.
    if (!TableOfRestoreOrder(piles, table)) {
        return std::to_string(piles.size()) + " pile records instead of 13";
    }
    // A game saved during a deal is dealt again from the initial layout: its history is not used.
    if (std::string fault = TableFault(table, !requireFullPack); !fault.empty()) {
        return fault;
    }
    return requireFullPack ? HistoryFault(table, moves) : std::string();
}

void InitialLayout::Write(const TablePiles& piles) const {
    // The score is the first text SavedGame::Read looks at, so emptying it alone is enough to turn
    // the old game away.
    P::SetString(Stats::saveDataName, "");
    P::SetString(piles.stock, stock);
    for (std::size_t i = 0; i < piles.columns.size() && i < columns.size(); ++i) {
        // Stored under the bare type name; the saved game's piles carry SAVE_PREFIX, so the two
        // sets do not overwrite each other.
        P::SetString(piles.columns[i], columns[i]);
    }
    P::Save();
}

// Returns one column text per pile even when records are missing, which lets IsFullPack name the
// missing key.
InitialLayout InitialLayout::Read(const TablePiles& piles) {
    InitialLayout layout{P::GetString(piles.stock, ""), {}};
    for (const std::string& key : piles.columns) {
        layout.columns.push_back(P::GetString(key, ""));
    }
    return layout;
}

// The key list runs parallel to the records and serves only to name a gap in the log.
bool InitialLayout::IsFullPack(const TablePiles& piles) const {
    std::vector<std::string> keys{piles.stock}, records{stock};
    keys.insert(keys.end(), piles.columns.begin(), piles.columns.end());
    records.insert(records.end(), columns.begin(), columns.end());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // A layout with fewer columns than the table fails here too, before any record is parsed.
        if (i >= records.size() || records[i].empty()) {
            eng::Log("initial layout: no record under " + keys[i]);
            return false;
        }
    }
    int count = 0;
    if (std::string problem = CheckPileRecords(records, count); !problem.empty()) {
        eng::Log("====ex= initial layout: " + problem);
        return false;
    }
    if (count != 52) {
        eng::Log("initial layout: " + std::to_string(count) + " cards");
    }
    return count == 52;
}

// A marker that was never stored reads as not set.
bool DealMarker::IsSet() {
    return P::GetBool(KEY, false);
}

void DealMarker::Set(bool on) {
    P::SetBool(KEY, on);
}

// The first win stores 1 and returns false. The fifth finds 4, stores 5 and returns true. The
// seventh finds 6 and stores 7, after which the value no longer changes.
bool EarlyWinCounter::CountWin() {
    if (!P::HasKey(KEY)) {
        P::SetInt(KEY, 1);
        return false;
    }
    const int n = P::GetInt(KEY, 0);
    if (n > 6) {
        return false;
    }
    P::SetInt(KEY, n + 1);
    return n == 4;
}

} // namespace game
