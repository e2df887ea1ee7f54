// One recorded move, and the move history that scores, counts and undoes moves.
#pragma once

#include "game/settings/JsonRecord.h"
#include "game/util/Singleton.h"

#include <optional>
#include <string>
#include <vector>

namespace game {

struct Move {
    int from = 0;
    int to = 0;
    int count = 0;
    bool flip = false;
    int score = 0;
    bool reverse = false;

    static Move CreateMove(int from, int to, int count, bool flip, int score, bool reverse) {
        return {from, to, count, flip, score, reverse};
    }
    std::string ToString() const;
    // The saved form: {"from":6,"to":5,"count":3,"flip":false,"score":0,"reverse":true}, in this order.
    GAME_JSON_RECORD(Move, from, to, count, flip, score, reverse)
};

// Every move made is recorded here, oldest first, without limit. Adding a record is the moment it
// is scored and counted; popping one counts the undo as a move.
class MoveHistory : public Singleton<MoveHistory> {
  public:
    static constexpr const char* saveDataName = "MoveHistory";
    std::vector<Move> moveList;

    // Scores and counts the move (its score field receives the points), then appends it.
    void Add(Move& move);
    void Add(Move&& move) { Add(static_cast<Move&>(move)); }
    std::optional<Move> Pop();
    int Count() const { return static_cast<int>(moveList.size()); }
    void Clear() { moveList.clear(); }
    const std::vector<Move>& Get() const { return moveList; }
    std::string ToJsonString() const;
    // Replaces the list; false (list unchanged) when the text is not a history.
    bool FromJsonString(const std::string& data);
};

} // namespace game
