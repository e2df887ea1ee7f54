// The pile table and the searches that pick a target pile for a drop, a tap or a foundation move.
//
// Piles are identified everywhere by their index in this table (`PileIndex`, in the rules). The
// searches ask the rules which pile comes first; they answer true and set the target only on
// success, and never move a card. The table also carries the hooks through which its piles and
// cards report to the game that runs them.
#pragma once

#include "game/table/KlondikeRules.h"
#include "game/table/TableInput.h"
#include "game/util/Singleton.h"

#include <vector>

namespace game {

class CardBase;
class CardSlot;
class CardAnchor;
class CardSite;
class CardDeck;
class CardDraw;

class MoveRule : public Singleton<MoveRule>, public PileIndex {
  public:
    std::vector<CardSlot*> allCardSlot;
    // Set by the game that runs the table; every pile and card of it reports here.
    TableHooks hooks;

    // Builds the table once: the pile objects are made under parent.
    void Init(eng::GameObject* parent);
    std::vector<CardSite*> GetCardSites() const;
    std::vector<CardAnchor*> GetCardAnchor() const;
    CardDeck* GetCardDeck() const;
    CardDraw* GetCardDraw() const;
    // The pile at a table index, nullptr when out of range.
    CardSlot* Slot(int index) const;

    static bool Release(const std::vector<CardBase*>& cardList, CardSlot*& targetSlot);
    static bool SmartMove(const std::vector<CardBase*>& cardList, const CardSlot* sourceSlot,
                          CardSlot*& targetSlot);
    static bool SmartMoveSite(CardBase* card, const CardSlot* sourceSlot, CardSlot*& targetSlot);

  private:
    // The piles of kind T among count piles from first.
    template <class T> std::vector<T*> Kind(int first, int count) const;
};

} // namespace game
