// The saved game: writing the table to the store, restoring it at start, erasing it.
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "game/control/GameControl.h"
#include "game/control/SavedGame.h"
#include "game/stats/Stats.h"
#include "game/table/CardAnchor.h"
#include "game/table/CardBase.h"
#include "game/table/CardDeck.h"
#include "game/table/CardDraw.h"
#include "game/table/CardSite.h"
#include "game/table/Move.h"

namespace game {

void GameControl::SaveHistory() {
    Stats* stats = Stats::Instance();
    MoveHistory* history = MoveHistory::Instance();
    SavedGame saved;
    saved.stats = stats ? stats->ToJsonString() : "";
    saved.history = history ? history->ToJsonString() : "[]";
    for (CardAnchor* a : cardAnchorList) {
        saved.columns.push_back(a->ToJsonString());
    }
    for (CardSite* s : cardSiteList) {
        saved.foundations.push_back(s->ToJsonString());
    }
    saved.waste = cardDraw->ToJsonString();
    saved.stock = cardDeck->ToJsonString();
    saved.gameType = static_cast<int>(gameType);
    saved.date = gameDateTime.ToString();
    saved.Write(TablePiles::Of(*this));
}

void GameControl::SetEmptyHistory() {
    SavedGame::Erase(TablePiles::Of(*this));
}

bool GameControl::LoadGame() {
    // A game saved in the middle of a deal holds only the cards dealt so far; it is replaced by a
    // restart from the initial layout as soon as it is restored, so it need not be a full pack.
    std::optional<SavedGame> saved = SavedGame::Read(TablePiles::Of(*this), !DealMarker::IsSet());
    if (!saved) {
        return false;
    }
    gameType = saved->gameType == 1 ? GameType::daily : GameType::normal;
    eng::Log("===json.datetime===" + eng::Excerpt(saved->date));
    if (std::string error; !CalendarDate::Parse(saved->date, gameDateTime, &error)) {
        eng::Log("====ex=" + error);
    }
    gameInit = false;
    if (hooks.showFlashing) {
        hooks.showFlashing(false);
    }
    StartRoutine(
        DoLoadGame2(saved->PilesInRestoreOrder(), std::move(saved->stats), std::move(saved->history)));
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
    if (DealMarker::IsSet()) {
        RestartGame();
        DealMarker::Set(false);
    }
}

} // namespace game
