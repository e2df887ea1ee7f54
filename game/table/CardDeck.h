// The stock: face-down cards not dealt to the columns. A tap on its top card turns one or three onto
// the waste; releasing a press on the empty stock turns the waste back into the stock.
#pragma once

#include "engine/core/Component.h"
#include "game/table/CardSlot.h"

namespace game {

class CardDeck : public CardSlot, public eng::TouchHandler {
  public:
    static CardDeck* Build(eng::GameObject* go);
    void Init(TableHooks* hooks, int index) override;
    void Refresh() override;
    CardBase* GetTopCard() const override;
    std::vector<eng::Vec3> GetEmptyPosition(int num, CardSlot* cardSlot) const override;
    void AddCards(const std::vector<CardBase*>& cards) override;
    bool OnTapCard(CardBase* card) override;
    void OnReverseMove(const std::vector<CardBase*>& cards, bool flip) override;
    void OnDragCard(CardBase*) override {}
    void OnDraging(CardBase*, eng::Vec3) override {}
    bool OnDropCard(CardBase*) override { return false; }
    // The empty-stock frame under the cards is pressed (true) and released (false).
    void OnPress(bool state) override;
    bool WantsDrag() const override { return false; }
    std::vector<CardBase*>& GetCardBaseList() { return cardStack; }

  private:
    eng::Vec3 StockPoint() const;
};

} // namespace game
