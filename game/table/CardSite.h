// A foundation: stacks its cards on one point, shows the top card face up and plays a landing
// effect when a card arrives.
#pragma once

#include "engine/core/Routine.h"
#include "engine/ui/Particles.h"
#include "game/table/CardSlot.h"

namespace game {

class CardSite : public CardSlot {
  public:
    eng::GameObject* FXParticles = nullptr;     // portrait landing effect
    eng::GameObject* FXLandParticles = nullptr; // landscape landing effect

    static CardSite* Build(eng::GameObject* go);
    void Init(TableHooks* hooks, int index) override;
    void Refresh() override;
    std::vector<eng::Vec3> GetEmptyPosition(int num, CardSlot* cardSlot) const override;
    bool CanDropCard(const CardBase* card) const override;
    void AddCards(const std::vector<CardBase*>& cards) override;
    bool OnTapCard(CardBase* card) override;
    void OnDragCard(CardBase* card) override;
    void SmartMove(const std::vector<CardBase*>& cards, CardSlot* cardSlot) override;
    void DropCard(const std::vector<CardBase*>& cardList) override;
    void PlayOnSiteAnimation(int suit, bool isMusic);

  private:
    eng::Vec3 CardPoint() const;
    eng::Routine LandingRoutine(bool isMusic);
};

} // namespace game
