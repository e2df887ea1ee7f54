// The records a game leaves in the store: the saved game, the initial layout of the last deal, the
// deal-in-progress marker and the early-win counter. Each key is named here and nowhere else, and
// every read and write goes through the settings layer.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace game {

class GameControl;

// The piles of the table by type name ("CardAnchor_7", "CardSite_0", "CardDraw", "CardDeck"), in the
// controller's order; the pile keys are made from these names.
struct TablePiles {
    std::vector<std::string> columns, foundations;
    std::string waste, stock;
    bool operator==(const TablePiles&) const = default;

    static TablePiles Of(const GameControl& control);
};

// The saved game: the texts of the game in progress, one per key, as they are stored. Write stores
// every key and then flushes once, so the store holds the whole game or the one before it, never a
// mix of two; Erase writes the empty text under the same keys with one flush (inside a
// GameSaveData::Batch, the batch's flush); Read reads the same keys. A game is there to restore only
// when every key but the history holds text, the game type is a decimal integer and the records pass
// Check.
struct SavedGame {
    static constexpr const char* SAVE_PREFIX = "SaveHistory_";
    static constexpr const char* KEY_GAME_TYPE = "SaveHistory_GameType";
    static constexpr const char* KEY_DATE_TIME = "SaveHistory_DateTime";

    std::string stats;                             // the score record
    std::string history;                           // the move history; may be empty
    std::vector<std::string> columns, foundations; // pile records, in TablePiles order
    std::string waste, stock;                      // pile records
    int gameType = 0;                              // stored as a decimal integer
    std::string date;                              // a CalendarDate's text
    bool operator==(const SavedGame&) const = default;

    // Every key, in the order Write, Erase and Read take them.
    static std::vector<std::string> Keys(const TablePiles& piles);
    void Write(const TablePiles& piles) const;
    static void Erase(const TablePiles& piles);
    // The stored game, or nullopt when there is none to restore; records that fail Check are logged.
    static std::optional<SavedGame> Read(const TablePiles& piles, bool requireFullPack);

    // Empty when the records can rebuild a table, else what is wrong: each of the 52 cards at most
    // once (exactly once with requireFullPack), a whole score record with no value below 0, a table
    // that keeps every rule of the piles (TableFault), and, with requireFullPack, a history that can
    // be undone on that table record by record (HistoryFault).
    std::string Check(bool requireFullPack) const;
    // The pile records in the order a restore lays them: stock, waste, foundations, columns.
    std::vector<std::string> PilesInRestoreOrder() const;
};

// The stock and the columns right after the last deal, which a restart deals again. Their keys are
// the pile type names themselves; each deal overwrites them and nothing erases them.
struct InitialLayout {
    std::string stock;
    std::vector<std::string> columns;

    // Stores the layout and, in the same flush, empties the saved game's score record, so that the
    // game saved before this deal can no longer be restored.
    void Write(const TablePiles& piles) const;
    // The stored texts; a missing record reads as the empty text.
    static InitialLayout Read(const TablePiles& piles);
    // Whether the records hold the 52 cards, each once; what is wrong is logged.
    bool IsFullPack(const TablePiles& piles) const;
};

// Set while a deal runs: a game saved then holds a half-dealt table and is replayed from the last
// initial layout once restored. Written without a flush; the next flush of any write stores it.
struct DealMarker {
    static constexpr const char* KEY = "DedlAnim";
    static bool IsSet();
    static void Set(bool on);
};

// Wins counted from 1 up to 7, then left alone: the analytics hear of the fifth. Not flushed.
struct EarlyWinCounter {
    static constexpr const char* KEY = "Game_Complete_5";
    // Counts a win; true when it is the fifth.
    static bool CountWin();
};

} // namespace game
