// The stock.
#include "game/table/CardDeck.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Sprite.h"
#include "game/settings/GameSetting.h"
#include "game/table/CardBase.h"
#include "game/table/CardDraw.h"
#include "game/table/Move.h"
#include "game/table/MoveRule.h"
#include "game/util/GameAdHelper.h"

#include <algorithm>

namespace game {

// Keeps the stock as a list whose front is the top card, the opposite end from the base pile. A
// tap takes cards from the front, hands them to the waste and records the move; once the list is
// empty, releasing a press on the frame makes the waste give its cards back through AddCards.
// Undoing a draw puts the cards back at the front in OnReverseMove. Refresh then lays all cards on
// StockPoint and lets only the front one be touched.
CardDeck* CardDeck::Build(eng::GameObject* go) {
    // The frame itself takes the press that turns the waste over.
    AddOutline(go, "Slot_Stock")->touchable = true;
    return go->AddComponent<CardDeck>();
}

void CardDeck::Init(TableHooks* hooks, int index) {
    // The base Init writes its own type name, so the stock's values must be set after it.
    CardSlot::Init(hooks, index);
    type = "CardDeck";
    baseDepth = 200;
}

eng::Vec3 CardDeck::StockPoint() const {
    eng::Vec3 p = parentPosition;
    if (GameAdHelper::GetOrientationIsLanscape()) {
        p.x += 7;
    }
    return p;
}

std::vector<eng::Vec3> CardDeck::GetEmptyPosition(int num, CardSlot* /*cardSlot*/) const {
    // A negative count is raised to zero, since the cast would turn it into a huge size.
    return std::vector<eng::Vec3>(static_cast<std::size_t>(std::max(0, num)), StockPoint());
}

void CardDeck::Refresh() {
    GameSetting* s = GameSetting::Instance();
    if (GameAdHelper::GetOrientationIsLanscape()) {
        gameObject->localScale = {1.15f, 1.15f, 1.15f};
        gameObject->localPosition = {s && s->leftHanded == 1 ? -33.0f : -85.0f, 0, 0};
    } else {
        gameObject->localScale = {1, 1, 1};
        gameObject->localPosition = {0, 0, 0};
    }
    eng::Vec3 p = StockPoint();
    // The empty-stock frame (the object's own outline) is drawn, and pressed, under the cards.
    if (auto* outline = gameObject->GetComponent<eng::Sprite>(); outline && outline->width > 0) {
        // Moves the frame to the stock point through its pivot, because the object itself is
        // shifted and scaled. Landscape, right-handed: (7 + 85) / 1.15 = 80, and at width 96 the
        // pivot is 0.5 - 80 / 96, about -0.33. In portrait the offset is 0 and the pivot stays
        // 0.5.
        float offset = (p.x - parentPosition.x - gameObject->localPosition.x) / gameObject->localScale.x;
        outline->pivot.x = 0.5f - offset / outline->width;
    }
    for (CardBase* c : cardStack) {
        c->SetPosition(p);
        c->SetDepth(baseDepth);
        c->clickable = false;
        c->HideShadows();
    }
    if (!cardStack.empty()) {
        CardBase* top = cardStack.front();
        top->SetDepth(baseDepth + 1);
        top->clickable = true;
        top->Flip(false, false);
    }
}

CardBase* CardDeck::GetTopCard() const {
    return cardStack.empty() ? nullptr : cardStack.front();
}

void CardDeck::AddCards(const std::vector<CardBase*>& cards) {
    for (CardBase* c : cards) {
        c->slot = this;
        c->Flip(false, false);
        c->clickable = false;
        cardStack.push_back(c);
    }
}

bool CardDeck::OnTapCard(CardBase* /*card*/) {
    if (cardStack.empty()) {
        return false;
    }
    GameSetting* s = GameSetting::Instance();
    int mode = s ? s->cardMode : 1;
    // Draws what is left when the stock runs short: mode 3 with two cards gives 2.
    int n = std::min(Count(), std::max(1, mode));
    PlaySound(n == 1 ? "draw_card1-wav" : "draw_card3-wav");
    std::vector<CardBase*> drawn(cardStack.begin(), cardStack.begin() + n);
    cardStack.erase(cardStack.begin(), cardStack.begin() + n);
    if (CardDraw* draw = MoveRule::Instance()->GetCardDraw()) {
        draw->SmartMove(drawn, this);
    }
    // The last argument marks the record as reversed, so that undo hands the cards over last drawn
    // first, the order OnReverseMove needs.
    Move m = Move::CreateMove(anchorIndex, MoveRule::drawIndex, n, false, 0, true);
    if (MoveHistory* h = MoveHistory::Instance()) {
        h->Add(m);
    }
    Report(&TableHooks::pileChanged);
    needRefresh = true;
    return false;
}

void CardDeck::OnPress(bool state) {
    if (state || !cardStack.empty()) {
        return;
    }
    if (CardDraw* draw = MoveRule::Instance()->GetCardDraw()) {
        draw->RecycleCards();
    }
    needRefresh = true;
}

void CardDeck::OnReverseMove(const std::vector<CardBase*>& cards, bool flip) {
    eng::Log("Card Deck OnReverseMove cards.Count = " + std::to_string(cards.size()) +
             ", flip = " + (flip ? "True" : "False"));
    moveCtrl->SmartMove(
        cards, [this](MoveCardCtrl::State) { needRefresh = true; }, nullptr);
    for (CardBase* c : cards) {
        c->slot = this;
        // A stock card is never face up, not even while it slides home.
        c->Flip(false, false);
        c->clickable = false;
        // Each card goes in front of the one before. If A, B, C were drawn, they arrive as C, B,
        // A, and the front grows from C to B, C to A, B, C, the order before the draw.
        cardStack.insert(cardStack.begin(), c);
    }
    Report(&TableHooks::pileChanged);
}

} // namespace game
