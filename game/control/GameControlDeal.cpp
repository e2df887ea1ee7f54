// The controller's new game, daily game and restart, with the playability test of a shuffle.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/control/GameControl.h"
#include "game/control/SavedGame.h"
#include "game/control/UIAutoComplete.h"
#include "game/deals/DealShuffle.h"
#include "game/deals/SolvableData.h"
#include "game/deals/Utils.h"
#include "game/settings/GameSaveData.h"
#include "game/settings/GameSetting.h"
#include "game/stats/Stats.h"
#include "game/table/CardAnchor.h"
#include "game/table/CardBase.h"
#include "game/table/CardDeck.h"
#include "game/table/CardDraw.h"
#include "game/table/CardSite.h"
#include "game/table/DealCardsAni.h"
#include "game/table/Move.h"
#include "game/table/MoveRule.h"
#include "game/util/GameAdHelper.h"

#include <algorithm>

namespace game {

namespace {
// Starts normal, daily and replayed games and closes the one before. StartNewGame and
// StartDailyGame choose an optional prepared round and pass it to DoStartNewGame2, which clears
// the table, shuffles until CheckAble2Win accepts a layout, waits for the dealing animation and
// then writes the initial layout. RestartGame rebuilds the table from that record, or deals a new
// game when it does not hold a full pack. DoStartNewGame2 raises the dealing flag at its start and
// lowers it near its end, and in between the three starting methods refuse to run.
int DayOfYear(CalendarDate d) {
    static const int before[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    // Century years are leap years only when 400 divides them: 2024 and 2000 qualify, 1900 does
    // not.
    bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
    // The clamp keeps the index inside the table, so month 0 counts as January and 13 as December.
    // The day is used as given.
    int m = std::clamp(d.month, 1, 12);
    // The leap day counts from March on: 1 March 2024 gives 59 + 1 + 1 = 61, and 1 March 2023
    // gives 60.
    return before[m - 1] + d.day + (leap && m > 2 ? 1 : 0);
}
} // namespace

bool GameControl::DealInProgress() const {
    // This follows the animation alone and is false without one. The dealing flag covers more,
    // since it is already up during the shuffling that comes before the animation.
    return dealCardAni && !dealCardAni->finish;
}

void GameControl::PostLastGameStats() {
    if (!isWin) {
        GameAdHelper::LogEvent("Game_Lost_Report");
    }
}

void GameControl::StartNewGame(bool isTure) {
    if (dealing) {
        eng::Log("StartNewGame refused: a deal is in progress");
        return;
    }
    if (uiAutoComplete) {
        uiAutoComplete->Show(false, nullptr);
    }
    GameSetting* settings = GameSetting::Instance();
    if (settings) {
        // The start counter that the analytics layer keeps: the first launch deals only while it is 0.
        settings->firstGameStart += 1;
        settings->Save();
    }
    GameAdHelper::LogEvent(isTure ? "FIRST_GAME_START" : "Game_Start");
    PostLastGameStats();
    ShowCards(true);
    gameType = GameType::normal;
    gameDateTime = CalendarDate::Today();
    std::optional<CardSolvableRound> round;
    CardDebug* debug = CardDebug::Instance();
    SolvableData* deals = SolvableData::Instance();
    if (debug && debug->isDebugOn) {
        round = debug->GetDebugCards();
    } else if (settings) {
        eng::Log("=========firstPlay==" + std::to_string(settings->firstPlay));
        // The counter is read before it is raised: at 0 the player gets round 1, afterwards a
        // random one. StartDailyGame raises the same counter, so a daily game played first uses up
        // that opening round. Debug deals leave it alone.
        bool first = settings->firstPlay == 0;
        settings->firstPlay += 1;
        settings->Save();
        if (deals) {
            round = first ? deals->GetRound(1) : deals->GetRandomRound();
        }
    }
    if (hooks.showFlashing) {
        hooks.showFlashing(false);
    }
    GameAdHelper::LogEvent("Game_New");
    dealRoutine = StartRoutine(DoStartNewGame2(std::move(round)));
}

// Shared first step of StartDailyGame and RestartGame. On false nothing has been changed and the
// caller must stop; on true an unwon game has been reported and the automatic-completion box
// hidden.
bool GameControl::LeaveCurrentGame(const char* operation) {
    if (dealing) {
        eng::Log(std::string(operation) + " refused: a deal is in progress");
        return false;
    }
    PostLastGameStats();
    if (uiAutoComplete) {
        uiAutoComplete->Show(false, nullptr);
    }
    return true;
}

void GameControl::StartDailyGame(CalendarDate dt) {
    if (!LeaveCurrentGame("StartDailyGame")) {
        return;
    }
    ShowCards(true);
    gameType = GameType::daily;
    gameDateTime = dt;
    std::optional<CardSolvableRound> round;
    if (SolvableData* deals = SolvableData::Instance()) {
        // The day of the year serves as the round number, so a given date asks for the same round
        // each time: 1 February asks for round 32.
        round = deals->GetRound(DayOfYear(dt));
    }
    GameAdHelper::LogEvent("Game_Daily");
    if (hooks.showFlashing) {
        hooks.showFlashing(false);
    }
    if (GameSetting* settings = GameSetting::Instance()) {
        settings->firstPlay += 1;
        settings->Save();
    }
    dealRoutine = StartRoutine(DoStartNewGame2(std::move(round)));
}

// Turns the cards on the table into plain values, one optional top per column and then the undealt
// cards in order, because the test works without any card objects.
bool GameControl::CheckAble2Win(const std::vector<CardBase*>& rest,
                                const std::vector<CardAnchor*>& anchorList) {
    // The test itself lives in DealShuffle, where the deal-file tools run it too.
    std::vector<std::optional<CardValue>> tops;
    for (CardAnchor* a : anchorList) {
        tops.push_back(a->TopValue());
    }
    std::vector<CardValue> restValues;
    for (CardBase* c : rest) {
        restValues.push_back(c->ToCardData());
    }
    return DealShuffle::Playable(tops, restValues);
}

eng::Routine GameControl::DoStartNewGame2(std::optional<CardSolvableRound> round) {
    GameAdHelper::LogEvent("Level_Start");
    dealing = true;
    // Marked from the start, not only once the cards fly: a game saved while the pack is still being
    // shuffled holds a trial layout and no stock, and must be replayed from the last deal instead.
    DealMarker::Set(true);
    if (autoRoutine) {
        StopRoutine(autoRoutine); // a new deal ends any automatic play
        autoRoutine = 0;
    }
    Stats* stats = Stats::Instance();
    if (stats && !stats->pause) {
        stats->Pause();
    }
    // The lost game is recorded before the stats and the history are cleared below, so the hook
    // still runs beside the old game's figures. Without settings it is given mode 1.
    if (GameInProgress() && hooks.recordLostGame) {
        GameSetting* settings = GameSetting::Instance();
        hooks.recordLostGame(settings ? settings->cardMode : 1);
    }
    isWin = false;
    autoPlaying = true;
    gameInit = false;
    if (stats) {
        stats->Pause();
        stats->Reset();
    }
    // The history goes with the counters, so that the two always describe the same game.
    if (MoveHistory* history = MoveHistory::Instance()) {
        history->Clear();
    }
    cardDraw->Clear();
    cardDeck->Clear();
    movingList.clear();
    ownedMoves.clear();
    for (CardSlot* slot : MoveRule::Instance()->allCardSlot) {
        slot->moveCtrl->Clear();
    }
    cardDraw->stackMove->Clear();
    ResetCardsState();
    // A copy of the pointers, so that shuffling leaves the order of deck itself alone.
    std::vector<CardBase*> pack = deck;
    for (CardSite* site : cardSiteList) {
        site->Clear();
    }
    while (true) {
        for (CardAnchor* a : cardAnchorList) {
            a->Clear();
        }
        Utils::Shuffle(pack);
        std::vector<CardBase*> scratch = pack;
        for (std::size_t i = 0; i < cardAnchorList.size(); ++i) {
            // Column i takes i + 1 cards off the front, so the third takes 3. Seven columns would
            // use 1 + 2 + ... + 7 = 28, and a pack of 52 would leave 24 in scratch for the test.
            std::vector<CardBase*> take(scratch.begin(), scratch.begin() + static_cast<long>(i + 1));
            cardAnchorList[i]->AddCards(take);
            scratch.erase(scratch.begin(), scratch.begin() + static_cast<long>(i + 1));
        }
        if (CheckAble2Win(scratch, cardAnchorList)) {
            break;
        }
        // A failed layout costs one frame before the next try, so a run of bad shuffles does not
        // block the game. The number of tries has no limit.
        co_await eng::NextFrame{};
    }
    SetLayoutUI();
    // The trial layout has served its purpose. The columns are emptied and the cards' slots reset,
    // and only the accepted order in pack goes on to the animation.
    for (CardAnchor* a : cardAnchorList) {
        a->Clear();
    }
    for (CardBase* c : pack) {
        c->slot = nullptr;
    }
    ResetCardDuration(0.1f);
    dealCardAni->StartDeal(pack, cardDeck, cardAnchorList, std::move(round));
    while (!dealCardAni->finish) {
        co_await eng::NextFrame{};
    }
    DealMarker::Set(false);
    ResetCardDuration(0.2f);
    for (CardAnchor* a : cardAnchorList) {
        a->SetRefresh();
    }
    cardDeck->SetRefresh();
    GameSaveData* save = GameSaveData::Instance();
    // Cleared a second time, so that nothing entered while the cards were being dealt can be
    // undone by the player.
    if (MoveHistory* history = MoveHistory::Instance()) {
        history->Clear();
    }
    if (save) {
        // One flush for the whole record: the initial layout is never left half written.
        InitialLayout layout{cardDeck->ToJsonString(), {}};
        for (CardAnchor* a : cardAnchorList) {
            layout.columns.push_back(a->ToJsonString());
        }
        // Taken after the animation has ended, because the record is read from the piles as they
        // lie. RestartGame depends on it.
        layout.Write(TablePiles::Of(*this));
    }
    autoPlaying = false;
    dealing = false;
    co_await eng::FixedStep{};
}

bool GameControl::InitialLayoutIsFullPack() const {
    const TablePiles piles = TablePiles::Of(*this);
    return InitialLayout::Read(piles).IsFullPack(piles);
}

void GameControl::RestartGame() {
    if (!LeaveCurrentGame("RestartGame")) {
        return;
    }
    // Tested before DoRestartGame clears anything, since that routine empties the slots first and
    // reads the record afterwards.
    if (!InitialLayoutIsFullPack()) {
        // Rebuilding from a missing or broken record would leave an unplayable table.
        eng::Log("====ex= restart: the initial layout is missing or not a full pack; dealing a new game");
        StartNewGame(false);
        return;
    }
    GameAdHelper::LogEvent("Game_Replay");
    StartRoutine(DoRestartGame());
}

eng::Routine GameControl::DoRestartGame() {
    GameAdHelper::LogEvent("Level_Replay");
    if (autoRoutine) {
        StopRoutine(autoRoutine);
        autoRoutine = 0;
    }
    if (MoveHistory* history = MoveHistory::Instance()) {
        history->Clear();
    }
    if (Stats* stats = Stats::Instance()) {
        stats->Reset();
    }
    movingList.clear();
    ownedMoves.clear();
    for (CardSlot* slot : MoveRule::Instance()->allCardSlot) {
        slot->moveCtrl->Clear();
        slot->Clear();
    }
    cardDraw->stackMove->Clear();
    ResetCardsState();
    const InitialLayout layout = InitialLayout::Read(TablePiles::Of(*this));
    if (!layout.stock.empty()) {
        cardDeck->FromJsonString(layout.stock, deck);
    }
    // The loop stops at the shorter of the two lists, and a column with an empty entry is skipped
    // and stays cleared.
    for (std::size_t i = 0; i < cardAnchorList.size() && i < layout.columns.size(); ++i) {
        if (!layout.columns[i].empty()) {
            cardAnchorList[i]->FromJsonString(layout.columns[i], deck);
        }
    }
    co_await eng::NextFrame{};
    SetEmptyHistory();
    autoPlaying = false;
    for (CardSlot* slot : MoveRule::Instance()->allCardSlot) {
        slot->SetRefresh();
    }
}

} // namespace game
