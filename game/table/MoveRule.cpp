// The pile table and the target searches.
#include "game/table/MoveRule.h"

#include "game/table/CardAnchor.h"
#include "game/table/CardBase.h"
#include "game/table/CardDeck.h"
#include "game/table/CardDraw.h"
#include "game/table/CardSite.h"
#include "game/util/GameAdHelper.h"

namespace game {

void MoveRule::Init(GameControl* ctrl, eng::GameObject* parent) {
    allCardSlot.clear();
    auto add = [&](CardSlot::Type type, int index) {
        CardSlot* slot = CardSlot::Create(type, parent);
        slot->Init(ctrl, index);
        allCardSlot.push_back(slot);
        return slot;
    };
    for (int i = 0; i < 4; ++i) {
        add(CardSlot::Type::site, i);
    }
    add(CardSlot::Type::empty, 4);
    add(CardSlot::Type::draw, 5);
    add(CardSlot::Type::deck, 6);
    for (int i = 1; i <= 7; ++i) {
        auto* column = static_cast<CardAnchor*>(add(CardSlot::Type::anchor, 6 + i));
        column->capacity = i;
    }
}

CardSlot* MoveRule::Slot(int index) const {
    return index >= 0 && index < static_cast<int>(allCardSlot.size())
               ? allCardSlot[static_cast<std::size_t>(index)]
               : nullptr;
}

std::vector<CardSite*> MoveRule::GetCardSites() const {
    std::vector<CardSite*> out;
    for (int i = 0; i < 4; ++i) {
        if (auto* s = dynamic_cast<CardSite*>(Slot(i))) {
            out.push_back(s);
        }
    }
    return out;
}

std::vector<CardAnchor*> MoveRule::GetCardAnchor() const {
    std::vector<CardAnchor*> out;
    for (int i = anchorIndex; i < PILE_COUNT; ++i) {
        if (auto* s = dynamic_cast<CardAnchor*>(Slot(i))) {
            out.push_back(s);
        }
    }
    return out;
}

CardDeck* MoveRule::GetCardDeck() const {
    return dynamic_cast<CardDeck*>(Slot(deckIndex));
}
CardDraw* MoveRule::GetCardDraw() const {
    return dynamic_cast<CardDraw*>(Slot(drawIndex));
}

bool MoveRule::Release(const std::vector<CardBase*>& cardList, CardSlot*& targetSlot) {
    MoveRule* rules = Instance();
    if (cardList.empty() || !rules) {
        return false;
    }
    CardBase* c = cardList.front();
    CardSlot* source = c->slot;
    if (cardList.size() == 1) {
        for (int i = 0; i < 4; ++i) {
            CardSlot* s = rules->Slot(i);
            if (s && !s->EqualTo(source) && s->IsOverlap(c) && s->CanDropCard(c)) {
                targetSlot = s;
                return true;
            }
        }
    }
    for (int i = anchorIndex; i < PILE_COUNT; ++i) {
        CardSlot* s = rules->Slot(i);
        if (s && !s->EqualTo(source) && s->IsOverlap(c) && s->CanDropCard(c)) {
            targetSlot = s;
            return true;
        }
    }
    return false;
}

bool MoveRule::SmartMove(const std::vector<CardBase*>& cardList, const CardSlot* sourceSlot,
                         CardSlot*& targetSlot) {
    MoveRule* rules = Instance();
    if (cardList.empty() || !rules) {
        return false;
    }
    CardBase* c = cardList.front();
    if (cardList.size() == 1) {
        for (int i = 0; i < 4; ++i) {
            CardSlot* s = rules->Slot(i);
            if (s && !s->EqualTo(sourceSlot) && s->CanDropCard(c)) {
                targetSlot = s;
                return true;
            }
        }
    }
    for (int i = anchorIndex; i < PILE_COUNT; ++i) {
        CardSlot* s = rules->Slot(i);
        if (s && !s->EqualTo(sourceSlot) && s->CanDropCard(c)) {
            targetSlot = s;
            return true;
        }
    }
    return false;
}

bool MoveRule::SmartMoveSite(CardBase* card, const CardSlot* sourceSlot, CardSlot*& targetSlot) {
    MoveRule* rules = Instance();
    if (!card || !rules) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        CardSlot* s = rules->Slot(i);
        if (s && !s->EqualTo(sourceSlot) && s->CanDropCard(card)) {
            float scale = GameAdHelper::GetOrientationIsLanscape() ? 1.15f : 1.0f;
            card->gameObject->localScale = {scale, scale, scale};
            targetSlot = s;
            return true;
        }
    }
    return false;
}

} // namespace game
