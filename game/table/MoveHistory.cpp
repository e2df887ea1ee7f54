// The move history.
#include "engine/core/Log.h"
#include "game/stats/Stats.h"
#include "game/table/CardDeck.h"
#include "game/table/CardDraw.h"
#include "game/table/Move.h"
#include "game/table/MoveRule.h"

namespace game {

// Treats the history as a stack: Add asks ScoresOf what a move earns, collects those points from
// Stats and appends the move, while Pop takes off the newest. Both call AddMoves, so a move and
// its undo count as two. Saving and loading handle the whole list and neither score nor count
// anything.
std::string Move::ToString() const {
    return "Move from = " + std::to_string(from) + ", to = " + std::to_string(to) +
           ", flip = " + (flip ? "True" : "False");
}

void MoveHistory::Add(Move& move) {
    Stats* stats = Stats::Instance();
    if (stats) {
        // Both counts stay 0 when there is no table or either pile is missing.
        int stock = 0, waste = 0;
        if (MoveRule* rules = MoveRule::Exists() ? MoveRule::Instance() : nullptr) {
            CardSlot* deck = rules->GetCardDeck();
            CardSlot* draw = rules->GetCardDraw();
            if (deck && draw) {
                stock = deck->Count();
                waste = draw->Count();
            }
        }
        KlondikeRules::MoveScores earns =
            KlondikeRules::ScoresOf(move.from, move.to, move.flip, stock, waste);
        // The four awards are independent and add to any score the move already carries.
        if (earns.toSite) {
            move.score += stats->Move2Site();
        }
        if (earns.outOfSite) {
            move.score += stats->MoveOutSite();
        }
        if (earns.turnUp) {
            move.score += stats->FlipCard();
        }
        if (earns.fromWaste) {
            move.score += stats->DrawCard();
        }
        stats->AddMoves();
    }
    moveList.push_back(move);
}

std::optional<Move> MoveHistory::Pop() {
    if (moveList.empty()) {
        return std::nullopt;
    }
    // Reached only with a move to take back, so an undo on an empty history is not counted.
    if (Stats* stats = Stats::Instance()) {
        stats->AddMoves();
    }
    Move m = moveList.back();
    moveList.pop_back();
    return m;
}

std::string MoveHistory::ToJsonString() const {
    return WriteJsonRecord(moveList);
}

bool MoveHistory::FromJsonString(const std::string& data) {
    std::string error;
    // Parsed into a separate list, so a bad text cannot damage moveList.
    std::optional<std::vector<Move>> parsed = ParseJsonRecord<std::vector<Move>>(data, &error);
    if (!parsed) {
        eng::Log("====ex= MoveHistory: " + error);
        return false;
    }
    moveList = std::move(*parsed);
    return true;
}

} // namespace game
