// The pile table and the target searches.
#include "game/table/MoveRule.h"

#include "game/table/CardAnchor.h"
#include "game/table/CardBase.h"
#include "game/table/CardDeck.h"
#include "game/table/CardDraw.h"
#include "game/table/CardSite.h"
#include "game/util/GameAdHelper.h"

namespace game {
namespace {
// Builds the pile table and answers which pile a card may go to. Init fills allCardSlot in index
// order, and every lookup goes through Slot, so a pile's position in the list is its identity. The
// searches pass the rules a source index and a test on the group's first card; the rules choose
// the order of candidates, and the index they return is turned back into a pile.
int IndexOf(const CardSlot* slot) {
    return slot ? slot->anchorIndex : PileIndex::NO_PILE;
}
} // namespace

void MoveRule::Init(eng::GameObject* parent) {
    allCardSlot.clear();
    // Appends at the end, so the calls below must follow the order of the PileIndex constants, or
    // Slot would return the wrong pile. Each pile gets the address of hooks, so hooks set after
    // Init still reach it.
    auto add = [&](CardSlot::Type type, int index) {
        CardSlot* slot = CardSlot::Create(type, parent);
        slot->Init(&hooks, index);
        allCardSlot.push_back(slot);
        return slot;
    };
    for (int i = 0; i < SITE_COUNT; ++i) {
        add(CardSlot::Type::site, siteIndex + i);
    }
    add(CardSlot::Type::empty, plainIndex);
    add(CardSlot::Type::draw, drawIndex);
    add(CardSlot::Type::deck, deckIndex);
    for (int i = 0; i < ANCHOR_COUNT; ++i) {
        auto* column = static_cast<CardAnchor*>(add(CardSlot::Type::anchor, anchorIndex + i));
        // The first column gets capacity 1 and the seventh gets 7.
        column->capacity = i + 1;
    }
}

CardSlot* MoveRule::Slot(int index) const {
    // Also gives nullptr for every index before Init, while the list is empty.
    return index >= 0 && index < static_cast<int>(allCardSlot.size())
               ? allCardSlot[static_cast<std::size_t>(index)]
               : nullptr;
}

template <class T> std::vector<T*> MoveRule::Kind(int first, int count) const {
    std::vector<T*> out;
    for (int i = first; i < first + count; ++i) {
        // A missing pile or one of another kind is skipped, so the result can be shorter than
        // count.
        if (auto* s = dynamic_cast<T*>(Slot(i))) {
            out.push_back(s);
        }
    }
    return out;
}

std::vector<CardSite*> MoveRule::GetCardSites() const {
    return Kind<CardSite>(siteIndex, SITE_COUNT);
}

std::vector<CardAnchor*> MoveRule::GetCardAnchor() const {
    return Kind<CardAnchor>(anchorIndex, ANCHOR_COUNT);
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
    // The source is the card's own slot here, and a pile must both overlap the card and accept it.
    // Only the first card is tested; the rules get the group's size to judge the rest.
    int pile = KlondikeRules::FirstTarget(cardList.size(), IndexOf(c->slot), [rules, c](int i) {
        CardSlot* s = rules->Slot(i);
        return s && s->IsOverlap(c) && s->CanDropCard(c);
    });
    if (pile == NO_PILE) {
        return false;
    }
    targetSlot = rules->Slot(pile);
    return true;
}

bool MoveRule::SmartMove(const std::vector<CardBase*>& cardList, const CardSlot* sourceSlot,
                         CardSlot*& targetSlot) {
    MoveRule* rules = Instance();
    if (cardList.empty() || !rules) {
        return false;
    }
    CardBase* c = cardList.front();
    // Unlike Release, this needs no overlap, and the caller names the source pile.
    int pile = KlondikeRules::FirstTarget(cardList.size(), IndexOf(sourceSlot), [rules, c](int i) {
        CardSlot* s = rules->Slot(i);
        return s && s->CanDropCard(c);
    });
    if (pile == NO_PILE) {
        return false;
    }
    targetSlot = rules->Slot(pile);
    return true;
}

bool MoveRule::SmartMoveSite(CardBase* card, const CardSlot* sourceSlot, CardSlot*& targetSlot) {
    MoveRule* rules = Instance();
    if (!card || !rules) {
        return false;
    }
    int pile = KlondikeRules::FirstSite(IndexOf(sourceSlot), [rules, card](int i) {
        CardSlot* s = rules->Slot(i);
        return s && s->CanDropCard(card);
    });
    if (pile == NO_PILE) {
        return false;
    }
    // Changes the card only once a pile is found: its scale becomes 1.15 in the landscape layout
    // and 1 otherwise.
    float scale = GameAdHelper::GetOrientationIsLanscape() ? 1.15f : 1.0f;
    card->gameObject->localScale = {scale, scale, scale};
    targetSlot = rules->Slot(pile);
    return true;
}

} // namespace game
