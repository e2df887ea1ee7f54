// The controller's hint search: foundation moves first, then runs between columns, then the waste
// and the stock; a move that can be made now is framed (and, on request, acted out by card copies).
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/control/GameControl.h"
#include "game/control/UIHint.h"
#include "game/deals/Utils.h"
#include "game/settings/GameSetting.h"
#include "game/table/CardAnchor.h"
#include "game/table/CardBase.h"
#include "game/table/CardDeck.h"
#include "game/table/CardDraw.h"
#include "game/table/CardSite.h"
#include "game/table/HintMoveCtrl.h"
#include "game/table/MoveRule.h"
#include "game/util/GameAdHelper.h"

#include <cmath>

namespace game {
namespace {
// Drawing three at a time, only the cards that the draws bring to the top of the waste can be
// played: every third card from the bottom, and the top card.
std::vector<CardBase*> EveryThirdAndTop(const std::vector<CardBase*>& pile) {
    std::vector<CardBase*> out;
    // The index counts cards from 1, hence the i - 1. Seven cards give the 3rd and the 6th, and
    // the 7th is added below as the top; six give the 3rd and the 6th only, because the top is
    // already among them. An empty pile gives an empty list.
    for (std::size_t i = 3; i <= pile.size(); i += 3) {
        out.push_back(pile[i - 1]);
    }
    if (pile.size() % 3 != 0) {
        out.push_back(pile.back());
    }
    return out;
}
} // namespace

void GameControl::ShowHint() {
    DoShowHint(false);
}

void GameControl::DoShowHint(bool isAuto) {
    // A hint that is still on screen is left alone, so repeated requests do not restart it.
    if (uiHint && uiHint->IsShowing()) {
        return;
    }
    if (!OnShowSiteHint(isAuto)) {
        OnShowSmartMoveHint(isAuto);
    }
}

// Looks for a single card that can go to a foundation: the top of each column in list order, then
// the top of the waste. The first find is shown and ends the search, and false lets DoShowHint go
// on to the wider search.
bool GameControl::OnShowSiteHint(bool isAuto) {
    for (CardAnchor* a : cardAnchorList) {
        CardSlot* target = nullptr;
        if (CardBase* top = a->GetTopCard(); top && MoveRule::SmartMoveSite(top, a, target)) {
            PlayShowHintAni({top}, target, isAuto);
            return true;
        }
    }
    CardSlot* target = nullptr;
    if (CardBase* top = cardDraw->GetTopCard(); top && MoveRule::SmartMoveSite(top, cardDraw, target)) {
        PlayShowHintAni({top}, target, isAuto);
        return true;
    }
    return false;
}

// Finds where a card could go if it lay on top of the waste, trying the foundations before the
// other piles. The stock search uses it too, since a stock card has to pass through the waste
// before it can be played.
CardSlot* GameControl::PlayableFromWaste(CardBase* card) {
    CardSlot* target = nullptr;
    if (MoveRule::SmartMoveSite(card, cardDraw, target)) {
        return target;
    }
    // Reset so that nothing left by the failed foundation test reaches the second one.
    target = nullptr;
    if (MoveRule::SmartMove({card}, cardDraw, target)) {
        return target;
    }
    return nullptr;
}

// Searches runs between columns, then the waste, then the stock, and stops at the first find.
// Returns true only when a hint was shown; opening the box that says no card can move still
// returns false.
bool GameControl::OnShowSmartMoveHint(bool isAuto) {
    int faceUp = 0;
    for (CardAnchor* a : cardAnchorList) {
        std::vector<CardBase*> run = a->GetFlippedCards();
        // Counted before the move test, so that when no column yields a hint the sum covers all of
        // them. It is needed for the check on an exhausted table further down.
        faceUp += static_cast<int>(run.size());
        CardSlot* target = nullptr;
        if (run.empty() || !MoveRule::SmartMove(run, a, target)) {
            continue;
        }
        // A run that fills its column is not worth moving to an empty one: nothing is uncovered.
        if (target->Count() > 0 || !a->GetLastCard()->flip) {
            PlayShowHintAni(run, target, isAuto);
            return true;
        }
    }
    GameSetting* settings = GameSetting::Instance();
    // Without settings the search assumes one card per draw.
    bool drawOne = !settings || settings->cardMode == 1;
    // Frames the place of the stock rather than the card itself, since the player has to draw
    // before this card can be played. The card supplies only the size of the frame and the height
    // of its parent.
    auto shineFor = [this](CardBase* c) {
        eng::Vec3 p = cardDeck->GetEmptyPosition(1, nullptr).front();
        if (c->gameObject->Parent()) {
            p.y += c->gameObject->Parent()->localPosition.y;
        }
        PlayShiningHintAni(c->width(), c->height(), p, true);
    };
    const std::vector<CardBase*>& waste = cardDraw->cardStack;
    if (!waste.empty()) {
        std::vector<CardBase*> candidates =
            drawOne ? std::vector<CardBase*>(waste.rbegin(), waste.rend()) : EveryThirdAndTop(waste);
        for (CardBase* c : candidates) {
            if (CardSlot* target = PlayableFromWaste(c)) {
                // Only the top of the waste can be moved now and gets the full hint. A deeper card
                // can be reached only by drawing again, so the stock is framed instead.
                if (c == waste.back()) {
                    PlayShowHintAni({c}, target, isAuto);
                } else {
                    shineFor(c);
                }
                return true;
            }
        }
    }
    const std::vector<CardBase*>& stock = cardDeck->cardStack;
    if (!stock.empty()) {
        // Pointing at a card the draws never bring up would send the player drawing for nothing.
        std::vector<CardBase*> candidates = drawOne ? stock : EveryThirdAndTop(stock);
        for (CardBase* c : candidates) {
            if (PlayableFromWaste(c)) {
                shineFor(c);
                return true;
            }
        }
    }
    // With stock and waste empty and no card face up in the columns there is nothing left to
    // advise on, so no box opens. An automatic hint never interrupts the player with one either.
    if ((stock.empty() && waste.empty() && faceUp == 0) || isAuto) {
        return false;
    }
    // A daily game offers a replay of the same deal, and other games offer a new one.
    if (gameType == GameType::daily) {
        ShowNoCardMoveUI("REPLAY", [this] {
            GameAdHelper::LogEvent("Interstitial_Replay");
            RestartGame();
        });
    } else {
        ShowNoCardMoveUI("NEW GAME", [this] {
            GameAdHelper::LogEvent("Interstitial_NewGame");
            StartNewGame(false);
        });
    }
    return false;
}

// Frames the whole run and, unless isAuto is set, sends copies of its cards to the target while
// the real cards stay where they are. The first card must be the upper end of the run, because the
// frame is measured down from it.
void GameControl::PlayShowHintAni(const std::vector<CardBase*>& cardList, CardSlot* target, bool isAuto) {
    ClearHintCtrl();
    if (cardList.empty() || !uiHint) {
        return;
    }
    CardBase* first = cardList.front();
    float width = first->width(), cardHeight = first->height();
    eng::Vec3 p = first->GetPosition();
    // The frame grows by at most 50 for each card after the first, and by no more than the real
    // distance between the first and last card. Four cards spread over 120 give min(150, 120) =
    // 120.
    int extra = 50 * (static_cast<int>(cardList.size()) - 1);
    float delta = std::abs(cardList.back()->GetPosition().y - first->GetPosition().y);
    int d = static_cast<int>(delta);
    float scale = GameAdHelper::GetOrientationIsLanscape() ? L_CARD_MAX : 1.0f;
    uiHint->gameObject->localScale = {scale, scale, scale};
    if (eng::GameObject* child = uiHint->gameObject->Child(0)) {
        child->localPosition = {0, -1, 0};
    }
    uiHint->Show(true);
    eng::Log("==cardList.Count==" + std::to_string(cardList.size()));
    eng::Log("===height==" + std::to_string(width));
    eng::Log("===cardHeight=" + std::to_string(cardHeight));
    eng::Log("==delta==" + std::to_string(delta));
    int m = std::min(extra, d);
    uiHint->SetSize(width, cardHeight + static_cast<float>(m));
    if (cardList.size() >= 2) {
        // The frame is placed by its middle, so it moves down by half of what it grew: 60 for a
        // growth of 120. The division is between integers, so 75 gives 37.
        p.y -= static_cast<float>(m / 2);
    }
    if (eng::GameObject* parent = first->gameObject->Parent()) {
        p = p + parent->localPosition;
    }
    eng::Log("=======topCardPosition=" + std::to_string(first->GetPosition().y));
    eng::Log("=========p=" + std::to_string(p.x) + "," + std::to_string(p.y));
    uiHint->SetPosition(p);
    if (isAuto) {
        uiHint->PlayShiningAni(true);
        return;
    }
    // From here on the list holds the copies, which ClearHintCtrl destroys when the movement
    // reports back or when the next hint begins.
    duplicateCards.clear();
    for (CardBase* c : cardList) {
        if (CardBase* copy = c->Duplicate(target)) {
            if (GameAdHelper::GetOrientationIsLanscape()) {
                copy->gameObject->localScale = {L_CARD_MAX, L_CARD_MAX, L_CARD_MAX};
            }
            copy->gameObject->name = "HintCopy";
            duplicateCards.push_back(copy);
        }
    }
    hintCtrl->sourceSlot = target;
    hintCtrl->isShowHint = extra == d;
    hintCtrl->HintMove(duplicateCards, uiHint->gameObject, [this](HintMoveCtrl::State) { ClearHintCtrl(); });
}

void GameControl::PlayShiningHintAni(float width, float height, eng::Vec3 postion, bool isTure) {
    if (!uiHint) {
        return;
    }
    uiHint->Show(true);
    uiHint->SetSize(width, height);
    eng::Log("======postion==" + std::to_string(postion.x) + "," + std::to_string(postion.y));
    uiHint->SetPosition(postion);
    eng::GameObject* child = uiHint->gameObject->Child(0);
    GameSetting* settings = GameSetting::Instance();
    // The enlarged scale and the sideways shift apply only in landscape and on request. Both
    // branches set scale and child position in full, because the frame keeps the values of the
    // hint before.
    if (isTure && GameAdHelper::GetOrientationIsLanscape()) {
        if (child) {
            child->localPosition =
                settings && settings->leftHanded == 1 ? eng::Vec3{0, -1, 0} : eng::Vec3{-45, -1, 0};
        }
        uiHint->gameObject->localScale = {L_CARD_MAX, L_CARD_MAX, L_CARD_MAX};
    } else {
        if (child) {
            child->localPosition = {0, -1, 0};
        }
        uiHint->gameObject->localScale = {1, 1, 1};
    }
    uiHint->PlayShiningAni(true);
}

void GameControl::ClearHintCtrl() {
    if (!hintCtrl) {
        return;
    }
    hintCtrl->SetState(HintMoveCtrl::State::none, 0);
    // The objects are destroyed while the list still names them; clearing it first would leave the
    // copies on the table with no record here to remove them by.
    for (auto it = duplicateCards.rbegin(); it != duplicateCards.rend(); ++it) {
        GetEngine().Destroy((*it)->gameObject);
    }
    if (uiHint) {
        uiHint->Show(false);
    }
    duplicateCards.clear();
    hintCtrl->Clear();
}

void GameControl::ShowNoCardMoveUI(const std::string& localizeKey, std::function<void()> cb) {
    if (!uINoCardToMove) {
        return;
    }
    std::string text = Utils::GetLocalizationValue("no_card_to_move");
    // Getting the key itself back is taken to mean that there is no translation, and the English
    // text stands in.
    if (text == "no_card_to_move") {
        text = "No more moves are possible.";
    }
    uINoCardToMove->Show(true, text, localizeKey, std::move(cb));
}

} // namespace game
