// The waste: cards turned from the stock, shown as a fan of up to three with the top card at the
// right; only the top card can be played.
#pragma once

#include "game/table/CardSlot.h"

namespace game {

class CardDraw : public CardSlot {
  public:
    std::unique_ptr<MoveCardCtrl> stackMove;
    eng::Vec3 leftSlot, centerSlot, rightSlot;
    int height = 10;

    void Init(TableHooks* hooks, int index) override;
    void Update() override;
    void SetParent(eng::GameObject* parent) override;
    void Refresh() override;
    std::vector<eng::Vec3> GetEmptyPosition(int num, CardSlot* cardSlot) const override;
    void AddCards(const std::vector<CardBase*>& cards) override;
    bool FromJsonString(const std::string& data, const std::vector<CardBase*>& deck) override;
    void SmartMove(const std::vector<CardBase*>& cards, CardSlot* source) override;
    void CollapseCards(int num);
    void ExpandCards(int num);
    bool OnTapCard(CardBase* card) override;
    void OnDragCard(CardBase* card) override;
    void OnPrepareSmartMove(const std::vector<CardBase*>& cards, CardSlot* target) override;
    bool OnDropCard(CardBase* card) override;
    void OnReverseMove(const std::vector<CardBase*>& cards, bool flip) override;
    bool ReverseMove(const Move& move) override;
    void RecycleCards();
    std::vector<CardBase*>& GetAllCardStack() { return cardStack; }

  private:
    void ComputeFan();
};

} // namespace game
