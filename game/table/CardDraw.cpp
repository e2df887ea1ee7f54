// The waste and its fan.
#include "game/table/CardDraw.h"

#include "engine/core/GameObject.h"
#include "game/table/CardBase.h"
#include "game/table/CardDeck.h"
#include "game/table/Move.h"
#include "game/table/MoveRule.h"
#include "game/util/GameAdHelper.h"

namespace game {
using eng::Vec3;

// Shows the turned cards as a fan of three points, with older cards lying together on the left
// one. Cards arrive through SmartMove, which first shifts the present top two to the left, and
// leave by tap, drag or undo, after which ExpandCards shifts the new top two to the right.
// ComputeFan derives the points from parentPosition, so it runs again whenever the pile is laid
// out or gets a new parent. RecycleCards gives the whole pile to the stock and empties this one.
void CardDraw::Init(TableHooks* hooks, int index) {
    CardSlot::Init(hooks, index);
    type = "CardDraw";
    // A second controller lets the cards that stay shift within the fan while moveCtrl slides the
    // ones that come or go.
    stackMove = std::make_unique<MoveCardCtrl>(this);
    baseDepth = 100;
    ComputeFan();
}

void CardDraw::Update() {
    CardSlot::Update();
    stackMove->OnUpdate();
}

// The points lie 35 units apart. With the anchor at x = 0 they are 0, -35, -70 in portrait and
// -30, -65, -100 in landscape, where the fan is also raised by height.
void CardDraw::ComputeFan() {
    Vec3 a = parentPosition;
    if (GameAdHelper::GetOrientationIsLanscape()) {
        float h = static_cast<float>(height);
        rightSlot = {a.x - 30, a.y + h, a.z};
        centerSlot = {a.x - 65, a.y + h, a.z};
        leftSlot = {a.x - 100, a.y + h, a.z};
    } else {
        rightSlot = a;
        centerSlot = {a.x - 35, a.y, a.z};
        leftSlot = {a.x - 70, a.y, a.z};
    }
}

void CardDraw::SetParent(eng::GameObject* parent) {
    CardSlot::SetParent(parent);
    ComputeFan();
    needRefresh = true;
}

void CardDraw::Refresh() {
    ComputeFan();
    std::size_t n = cardStack.size();
    for (std::size_t i = 0; i < n; ++i) {
        CardBase* c = cardStack[i];
        c->SetDepth(baseDepth + static_cast<int>(i));
        if (n > 3 && i + 3 < n) {
            c->HideShadows();
        }
        c->SetPosition(leftSlot);
    }
    // The loop above put every card on the left point; now the top ones are moved out. Two cards
    // take center and right, a single card the right point.
    if (n == 1) {
        cardStack[0]->SetPosition(rightSlot);
    } else if (n > 1) {
        cardStack[n - 2]->SetPosition(centerSlot);
        cardStack[n - 1]->SetPosition(rightSlot);
    }
    for (std::size_t i = 0; i < n; ++i) {
        cardStack[i]->clickable = i + 1 == n;
    }
    if (n > 0) {
        cardStack[0]->Flip(true, false);
    }
}

std::vector<Vec3> CardDraw::GetEmptyPosition(int num, CardSlot* /*cardSlot*/) const {
    std::vector<Vec3> out;
    if (num <= 0) {
        return out;
    }
    if (num == 1) {
        return {rightSlot};
    }
    // Cards beyond the last two share the left point: for five cards that is left three times,
    // then center, then right.
    for (int i = 0; i < num - 2; ++i) {
        out.push_back(leftSlot);
    }
    out.push_back(centerSlot);
    out.push_back(rightSlot);
    return out;
}

void CardDraw::AddCards(const std::vector<CardBase*>& cards) {
    // Only the top card may be touched; the cards now covered stop answering at once, not only at
    // the next layout, or a drag started in between would carry the new cards along.
    for (CardBase* c : cardStack) {
        c->clickable = false;
    }
    for (CardBase* c : cards) {
        c->Flip(true, false);
        c->slot = this;
        c->clickable = false;
        cardStack.push_back(c);
    }
}

bool CardDraw::FromJsonString(const std::string& data, const std::vector<CardBase*>& deck) {
    if (!CardSlot::FromJsonString(data, deck)) {
        return false;
    }
    // Places the fan at once instead of waiting for the next Refresh. The base call has already
    // added the cards through this class's AddCards, which turns them up whatever the record says.
    ComputeFan();
    std::size_t n = cardStack.size();
    for (CardBase* c : cardStack) {
        c->SetPosition(leftSlot);
    }
    if (n >= 1) {
        cardStack[n - 1]->SetPosition(rightSlot);
    }
    if (n >= 2) {
        cardStack[n - 2]->SetPosition(centerSlot);
    }
    return true;
}

void CardDraw::CollapseCards(int num) {
    std::size_t n = cardStack.size();
    if (n == 0) {
        return;
    }
    std::vector<CardBase*> cards;
    std::vector<Vec3> targets;
    CardBase* top = cardStack[n - 1];
    cards.push_back(top);
    // One new card pushes the top from right to center, 35 units; two or more push it to the left
    // point, 70 units. The second card goes only from center to left, so 35 is enough for it in
    // both cases.
    targets.push_back(top->GetPosition() - Vec3{num >= 2 ? 70.0f : 35.0f, 0, 0});
    if (n >= 2) {
        CardBase* second = cardStack[n - 2];
        cards.push_back(second);
        targets.push_back(second->GetPosition() - Vec3{35, 0, 0});
    }
    stackMove->MoveCards(cards, targets, [this](MoveCardCtrl::State) { needRefresh = true; });
}

void CardDraw::ExpandCards(int /*num*/) {
    std::size_t n = cardStack.size();
    if (n == 0) {
        return;
    }
    ComputeFan();
    // Runs after the cards have left, so these are the new top two. The rest already lie on the
    // left point and need no move.
    std::vector<CardBase*> cards{cardStack[n - 1]};
    std::vector<Vec3> targets{rightSlot};
    if (n >= 2) {
        cards.push_back(cardStack[n - 2]);
        targets.push_back(centerSlot);
    }
    stackMove->MoveCards(cards, targets, [this](MoveCardCtrl::State) { needRefresh = true; });
}

void CardDraw::SmartMove(const std::vector<CardBase*>& cards, CardSlot* source) {
    // Must come before the new cards are added, or CollapseCards would shift those instead of the
    // ones they cover.
    CollapseCards(static_cast<int>(cards.size()));
    CardSlot::SmartMove(cards, source);
    for (CardBase* c : cards) {
        c->Flip(true, false);
    }
}

void CardDraw::OnDragCard(CardBase* card) {
    if (card == GetTopCard()) {
        CardSlot::OnDragCard(card);
    }
}

bool CardDraw::OnTapCard(CardBase* card) {
    if (card == GetTopCard()) {
        CardSlot::OnTapCard(card);
    }
    return false;
}

void CardDraw::OnPrepareSmartMove(const std::vector<CardBase*>& cards, CardSlot* target) {
    CardSlot::OnPrepareSmartMove(cards, target);
    ExpandCards(static_cast<int>(cards.size()));
}

bool CardDraw::OnDropCard(CardBase* card) {
    if (CardSlot::OnDropCard(card)) {
        ExpandCards(1);
        return true;
    }
    needRefresh = true;
    return false;
}

void CardDraw::OnReverseMove(const std::vector<CardBase*>& cards, bool /*flip*/) {
    // No card of the waste is ever turned down again.
    CollapseCards(static_cast<int>(cards.size()));
    CardSlot::OnReverseMove(cards, false);
}

bool CardDraw::ReverseMove(const Move& move) {
    if (!CardSlot::ReverseMove(move)) {
        return false;
    }
    ExpandCards(move.count);
    return true;
}

void CardDraw::RecycleCards() {
    if (cardStack.empty()) {
        return;
    }
    CardDeck* deck = MoveRule::Instance()->GetCardDeck();
    if (!deck) {
        return;
    }
    // The bottom card, turned first, goes to the front of the empty stock, so the next round comes
    // in the same order. For the same reason the record needs no reversal on undo.
    deck->AddCards(cardStack);
    // Count() has to be read before Clear() empties the pile, or the record would hold zero cards.
    Move m = Move::CreateMove(anchorIndex, MoveRule::deckIndex, Count(), false, 0, false);
    if (MoveHistory* h = MoveHistory::Instance()) {
        h->Add(m);
    }
    Clear();
    needRefresh = true;
}

} // namespace game
