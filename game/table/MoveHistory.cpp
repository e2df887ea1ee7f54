// The move history.
#include "engine/core/Log.h"
#include "game/stats/Stats.h"
#include "game/table/CardDeck.h"
#include "game/table/CardDraw.h"
#include "game/table/Move.h"
#include "game/table/MoveRule.h"

#include <nlohmann/json.hpp>

namespace game {

std::string Move::ToString() const {
    return "Move from = " + std::to_string(from) + ", to = " + std::to_string(to) +
           ", flip = " + (flip ? "True" : "False");
}

void MoveHistory::Add(Move& move) {
    Stats* stats = Stats::Instance();
    if (stats) {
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
    if (Stats* stats = Stats::Instance()) {
        stats->AddMoves();
    }
    Move m = moveList.back();
    moveList.pop_back();
    return m;
}

std::string MoveHistory::ToJsonString() const {
    nlohmann::ordered_json arr = nlohmann::ordered_json::array();
    for (const Move& m : moveList) {
        nlohmann::ordered_json o;
        o["from"] = m.from;
        o["to"] = m.to;
        o["count"] = m.count;
        o["flip"] = m.flip;
        o["score"] = m.score;
        o["reverse"] = m.reverse;
        arr.push_back(std::move(o));
    }
    return arr.dump();
}

bool MoveHistory::FromJsonString(const std::string& data) {
    std::vector<Move> parsed;
    try {
        auto arr = nlohmann::json::parse(data);
        if (!arr.is_array()) {
            eng::Log("====ex= MoveHistory: not an array");
            return false;
        }
        for (const auto& o : arr) {
            Move m;
            m.from = o.at("from").get<int>();
            m.to = o.at("to").get<int>();
            m.count = o.at("count").get<int>();
            m.flip = o.at("flip").get<bool>();
            m.score = o.at("score").get<int>();
            m.reverse = o.at("reverse").get<bool>();
            parsed.push_back(m);
        }
    } catch (const std::exception& ex) {
        eng::Log(std::string("====ex= MoveHistory: ") + ex.what());
        return false;
    }
    moveList = std::move(parsed);
    return true;
}

} // namespace game
