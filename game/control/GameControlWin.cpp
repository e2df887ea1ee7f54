// The controller's win test, the offer of automatic completion and the automatic play.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/control/GameControl.h"
#include "game/control/SavedGame.h"
#include "game/control/UIAutoComplete.h"
#include "game/settings/GameSetting.h"
#include "game/table/CardAnchor.h"
#include "game/table/CardBase.h"
#include "game/table/CardDeck.h"
#include "game/table/CardDraw.h"
#include "game/table/CardSite.h"
#include "game/table/Move.h"
#include "game/table/MoveRule.h"
#include "game/util/GameAdHelper.h"

#include <algorithm>

namespace game {

// Tests for a won game, offers automatic completion when KlondikeRules allows it, and plays the
// remaining cards onto the foundations. Accepting the offer runs StartAutoPlaying, which sets
// autoPlaying and starts DoAutoPlaying; that routine passes cards to MoveCardToSite, waits for the
// flights queued in movingList and then asks CheckGameWin. The win test latches isWin, so further
// calls return true at once without repeating the won hook, the counter or the events.
bool GameControl::CheckGameWin() {
    if (isWin) {
        return true;
    }
    std::vector<std::optional<CardValue>> tops;
    for (CardSite* site : cardSiteList) {
        tops.push_back(site->TopValue());
    }
    if (!KlondikeRules::IsWon(tops)) {
        return false;
    }
    isWin = true;
    autoPlaying = false;
    if (uiAutoComplete) {
        uiAutoComplete->Show(false, nullptr);
    }
    eng::Log("==GameWin==");
    ShowGameWon();
    if (EarlyWinCounter::CountWin()) {
        GameAdHelper::LogEvent("Game_Complete_5");
    }
    GameAdHelper::LogEvent("Level_Win");
    return true;
}

void GameControl::ShowGameWon() {
    // The game-won screen is shown and records the game here (statistics, top scores, daily record,
    // erasing the saved game); until it exists, the won table simply stays as it is.
    if (hooks.onGameWon) {
        hooks.onGameWon();
    }
}

// Both flags rule the offer out before any card is looked at. A negative result also withdraws an
// offer already on screen, and its callback with it.
bool GameControl::CheckGamePoint() {
    bool yes = !isWin && !autoPlaying;
    if (yes) {
        bool faceDown = std::any_of(cardAnchorList.begin(), cardAnchorList.end(),
                                    [](const CardAnchor* a) { return a->HaveUnflipCard(); });
        GameSetting* settings = GameSetting::Instance();
        // Without settings the card mode counts as 1.
        yes = KlondikeRules::CanComplete(faceDown, settings ? settings->cardMode : 1, cardDeck->Count(),
                                         cardDraw->Count());
    }
    if (!uiAutoComplete) {
        return yes;
    }
    // An offer already showing is left alone, so repeated checks do not restart its opening clip.
    if (yes && !uiAutoComplete->IsShowing()) {
        uiAutoComplete->Show(true, [this](bool accepted) {
            if (accepted) {
                StartAutoPlaying();
            }
        });
        // The layout comes after Show because SetLayout does nothing while the panel is inactive.
        uiAutoComplete->SetLayout();
    } else if (!yes) {
        uiAutoComplete->Show(false, nullptr);
    }
    return yes;
}

void GameControl::ShowAutoComplete() {
    if (uiAutoComplete) {
        uiAutoComplete->Show(true, [this](bool accepted) {
            if (accepted) {
                StartAutoPlaying();
            }
        });
    }
}

void GameControl::StartAutoPlaying() {
    // Set before the routine starts, so that CheckGamePoint makes no new offer while cards are
    // being played.
    autoPlaying = true;
    autoRoutine = StartRoutine(DoAutoPlaying());
}

void GameControl::MoveCardToSite(CardBase* card, CardSlot* source, CardSlot* site) {
    Move m = Move::CreateMove(source->anchorIndex, site->anchorIndex, 1, false, 0, false);
    if (MoveHistory* h = MoveHistory::Instance()) {
        // The move enters the history as one card going from the source's anchorIndex to the
        // foundation's.
        h->Add(m);
    }
    auto ctrl = std::make_unique<MoveCardCtrl>(site);
    ctrl->speedRate = 2;
    site->AddCards({card});
    ctrl->SmartMove(
        {card}, [site](MoveCardCtrl::State) { site->SetRefresh(); }, nullptr);
    // The card was added before the places were asked for; it takes the foundation's one point.
    movingList.push_back(ctrl.get());
    // movingList holds plain pointers for the update order; ownedMoves keeps the controllers
    // alive, so an entry has to leave movingList before its owner is erased.
    ownedMoves.push_back(std::move(ctrl));
    source->PopTopCard(true);
    source->SetRefresh();
}

eng::Routine GameControl::DoAutoPlaying() {
    // Every card can reach a foundation once all tableau cards are face up; a table that somehow
    // cannot (damaged data) must not loop for ever, so passes through the stock without a move end it.
    int idlePasses = 0;
    while (!isWin) {
        while (!movingList.empty()) {
            // Flights run one at a time from the front, one update per frame.
            movingList.front()->OnUpdate();
            co_await eng::NextFrame{};
            // The list is tested again because it may have been emptied during the wait, as
            // restoring a game does.
            if (!movingList.empty() && movingList.front()->state == MoveCardCtrl::State::none) {
                MoveCardCtrl* done = movingList.front();
                movingList.erase(movingList.begin());
                std::erase_if(ownedMoves, [done](const auto& p) { return p.get() == done; });
            }
        }
        if (CheckGameWin()) {
            co_return;
        }
        CardSlot* site = nullptr;
        // The waste is tried before the columns, and each move goes back to the top of the loop,
        // so its flight ends before the next card is chosen.
        if (CardBase* top = cardDraw->GetTopCard(); top && MoveRule::SmartMoveSite(top, cardDraw, site)) {
            MoveCardToSite(top, cardDraw, site);
            idlePasses = 0;
            continue;
        }
        bool moved = false;
        for (CardAnchor* a : cardAnchorList) {
            CardBase* top = a->GetTopCard();
            // Reset so that a foundation found in an earlier test is not carried over.
            site = nullptr;
            if (top && MoveRule::SmartMoveSite(top, a, site)) {
                MoveCardToSite(top, a, site);
                static_cast<CardSite*>(site)->PlayOnSiteAnimation(top->suit, false);
                moved = true;
                break;
            }
        }
        if (moved) {
            idlePasses = 0;
            continue;
        }
        if (cardDeck->Count() == 0) {
            // With stock and waste both empty, play stops at once. Otherwise three passes in a row
            // without a move are let through and the fourth stops it; a move sets the count back
            // to 0.
            if (cardDraw->Count() == 0 || ++idlePasses > 3) {
                eng::Log("====ex= automatic play found no card to move; stopping");
                autoPlaying = false;
                co_return;
            }
            cardDeck->OnPress(false);
        } else {
            cardDeck->OnTapCard(cardDeck->GetTopCard());
        }
        // Gives up the frame after each stock action, so a long search does not hold up the game.
        co_await eng::NextFrame{};
    }
}

void GameControl::OnIsFristTimeGame() {
    GameSetting* settings = GameSetting::Instance();
    if (settings && settings->firstGameStart == 0 && isOpenPrivacy) {
        StartNewGame(true);
    }
}

} // namespace game
