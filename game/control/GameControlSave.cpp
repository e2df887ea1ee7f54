// The saved game: writing the table to the store, restoring it at start, erasing it.
#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/control/GameControl.h"
#include "game/settings/MyPlayerPrefs.h"
#include "game/stats/Stats.h"
#include "game/table/CardAnchor.h"
#include "game/table/CardBase.h"
#include "game/table/CardDeck.h"
#include "game/table/CardDraw.h"
#include "game/table/CardSite.h"
#include "game/table/Move.h"
#include "game/table/MoveRule.h"
#include "game/table/PileRecords.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace game {
namespace {

// The saved piles hold each of the 52 cards exactly once and the history names only real piles.
std::string CheckSavedGame(const std::vector<std::string>& records, const std::string& stats,
                           const std::string& history, bool requireFullPack) {
    int count = 0;
    if (std::string problem = CheckPileRecords(records, count); !problem.empty()) {
        return problem;
    }
    try {
        auto st = nlohmann::json::parse(stats);
        for (const char* m : {"score", "moves", "timeElapse", "timeCalcuate"}) {
            st.at(m).get<int>();
        }
        if (!history.empty()) {
            for (const auto& m : nlohmann::json::parse(history)) {
                int from = m.at("from").get<int>(), to = m.at("to").get<int>(), n = m.at("count").get<int>();
                m.at("flip").get<bool>();
                m.at("score").get<int>();
                m.at("reverse").get<bool>();
                if (from < 0 || from >= MoveRule::PILE_COUNT || to < 0 || to >= MoveRule::PILE_COUNT ||
                    n < 0) {
                    return "a history record with piles " + std::to_string(from) + " -> " +
                           std::to_string(to);
                }
            }
        }
    } catch (const std::exception& ex) {
        return ex.what();
    }
    if (requireFullPack && count != 52) {
        return std::to_string(count) + " cards instead of 52";
    }
    return {};
}

} // namespace

void GameControl::SaveHistory() {
    // Every key of the game, then one flush: the store commits it whole or not at all, so a crash can
    // never leave a mix of two games.
    eng::KeyValueStore& store = GetEngine().Store();
    Stats* stats = Stats::Instance();
    MoveHistory* history = MoveHistory::Instance();
    store.SetString(Stats::saveDataName, stats ? stats->ToJsonString() : "");
    store.SetString(MoveHistory::saveDataName, history ? history->ToJsonString() : "[]");
    for (CardAnchor* a : cardAnchorList) {
        store.SetString(SAVE_PREFIX + a->type, a->ToJsonString());
    }
    for (CardSite* s : cardSiteList) {
        store.SetString(SAVE_PREFIX + s->type, s->ToJsonString());
    }
    store.SetString(SAVE_PREFIX + cardDraw->type, cardDraw->ToJsonString());
    store.SetString(SAVE_PREFIX + cardDeck->type, cardDeck->ToJsonString());
    store.SetString(KEY_GAME_TYPE, std::to_string(static_cast<int>(gameType)));
    store.SetString(KEY_DATE_TIME, gameDateTime.ToString());
    store.Flush();
}

void GameControl::SetEmptyHistory() {
    eng::KeyValueStore& store = GetEngine().Store();
    for (CardAnchor* a : cardAnchorList) {
        store.SetString(SAVE_PREFIX + a->type, "");
    }
    for (CardSite* s : cardSiteList) {
        store.SetString(SAVE_PREFIX + s->type, "");
    }
    store.SetString(SAVE_PREFIX + cardDraw->type, "");
    store.SetString(SAVE_PREFIX + cardDeck->type, "");
    store.SetString(KEY_GAME_TYPE, "");
    store.SetString(KEY_DATE_TIME, "");
    store.SetString(MoveHistory::saveDataName, "");
    store.SetString(Stats::saveDataName, "");
    store.Flush();
}

bool GameControl::LoadGame() {
    if (!GetEngine().GetServices().store) {
        return false;
    }
    eng::KeyValueStore& store = GetEngine().Store();
    std::string stats = store.GetString(Stats::saveDataName, "");
    if (stats.empty()) {
        return false;
    }
    // Records in the order the restore lays them: stock, waste, foundations, columns.
    std::vector<std::string> records;
    records.push_back(store.GetString(SAVE_PREFIX + cardDeck->type, ""));
    records.push_back(store.GetString(SAVE_PREFIX + cardDraw->type, ""));
    if (records[0].empty() || records[1].empty()) {
        return false;
    }
    std::vector<std::string> columns, sites;
    for (CardAnchor* a : cardAnchorList) {
        columns.push_back(store.GetString(SAVE_PREFIX + a->type, ""));
    }
    for (CardSite* s : cardSiteList) {
        sites.push_back(store.GetString(SAVE_PREFIX + s->type, ""));
    }
    for (const auto* list : {&columns, &sites}) {
        for (const std::string& r : *list) {
            if (r.empty()) {
                return false;
            }
        }
    }
    records.insert(records.end(), sites.begin(), sites.end());
    records.insert(records.end(), columns.begin(), columns.end());
    std::string typeText = store.GetString(KEY_GAME_TYPE, "");
    int type = 0;
    auto [end, ec] = std::from_chars(typeText.data(), typeText.data() + typeText.size(), type);
    if (typeText.empty() || ec != std::errc() || end != typeText.data() + typeText.size()) {
        return false;
    }
    std::string dateText = store.GetString(KEY_DATE_TIME, "");
    if (dateText.empty()) {
        return false;
    }
    std::string history = store.GetString(MoveHistory::saveDataName, "");
    // A game saved in the middle of a deal holds only the cards dealt so far; it is replaced by a
    // restart from the initial layout as soon as it is restored, so it need not be a full pack.
    bool interruptedDeal = MyPlayerPrefs::GetBool(KEY_DEAL_MARKER, false);
    if (std::string problem = CheckSavedGame(records, stats, history, !interruptedDeal); !problem.empty()) {
        eng::Log("====ex= saved game not restored: " + problem);
        return false;
    }
    gameType = type == 1 ? GameType::daily : GameType::normal;
    eng::Log("===json.datetime===" + dateText);
    if (std::string error; !CalendarDate::Parse(dateText, gameDateTime, &error)) {
        eng::Log("====ex=" + error);
    }
    gameInit = false;
    if (hooks.showFlashing) {
        hooks.showFlashing(false);
    }
    StartRoutine(DoLoadGame2(std::move(records), std::move(stats), std::move(history)));
    return true;
}

eng::Routine GameControl::DoLoadGame2(std::vector<std::string> records, std::string stats,
                                      std::string history) {
    autoPlaying = false;
    isWin = false;
    movingList.clear();
    ownedMoves.clear();
    ShowCards(true);
    co_await eng::NextFrame{};
    std::vector<CardSlot*> order{cardDeck, cardDraw};
    order.insert(order.end(), cardSiteList.begin(), cardSiteList.end());
    order.insert(order.end(), cardAnchorList.begin(), cardAnchorList.end());
    for (std::size_t i = 0; i < order.size() && i < records.size(); ++i) {
        order[i]->FromJsonString(records[i], deck);
    }
    if (Stats* s = Stats::Instance()) {
        s->FromJsonString(stats);
    }
    if (!history.empty()) {
        if (MoveHistory* h = MoveHistory::Instance()) {
            h->FromJsonString(history);
        }
    }
    if (MyPlayerPrefs::GetBool(KEY_DEAL_MARKER, false)) {
        RestartGame();
        MyPlayerPrefs::SetBool(KEY_DEAL_MARKER, false);
    }
}

} // namespace game
