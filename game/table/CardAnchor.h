// A tableau column: fans its cards downward, face-down cards closer than face-up ones, and closes up
// a long run of face-up cards so that the column fits the screen.
#pragma once

#include "game/table/CardSlot.h"

namespace game {

class CardAnchor : public CardSlot {
  public:
    static constexpr float defaultflipCardSpace = 50;
    int capacity = 1;

    static CardAnchor* Build(eng::GameObject* go);
    void Init(TableHooks* hooks, int index) override;
    void Refactory();
    void Refresh() override;
    std::vector<eng::Vec3> GetEmptyPosition(int num, CardSlot* cardSlot) const override;
    void FlipTopCard(bool flip) override;
    bool CanDropCard(const CardBase* card) const override;
    eng::Vec3 GetDealPosition() const;
    bool HaveUnflipCard() const;
    std::vector<CardBase*> GetFlippedCards() const;
};

} // namespace game
