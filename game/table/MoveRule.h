// The pile table and the rules that pick a target pile for a drop, a tap or a foundation move.
//
// Piles are identified everywhere by their index here: 0 to 3 foundations, 4 a plain pile outside
// play, 5 waste, 6 stock, 7 to 13 the columns dealt one to seven cards. The searches answer true and
// set the target only on success; they never move a card.
#pragma once

#include "game/util/Singleton.h"

#include <vector>

namespace game {

class CardBase;
class CardSlot;
class CardAnchor;
class CardSite;
class CardDeck;
class CardDraw;
class GameControl;

class MoveRule : public Singleton<MoveRule> {
  public:
    static constexpr int siteIndex = 0;
    static constexpr int drawIndex = 5;
    static constexpr int deckIndex = 6;
    static constexpr int anchorIndex = 7;
    static constexpr int PILE_COUNT = 14;

    std::vector<CardSlot*> allCardSlot;

    // Builds the table once: the pile objects are made under parent.
    void Init(GameControl* ctrl, eng::GameObject* parent);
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
};

} // namespace game
