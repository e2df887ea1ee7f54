// Moves a group of cards on screen: following a drag, or travelling to places with their tweens,
// and tells its owner once every card has arrived.
#pragma once

#include "engine/core/Math.h"

#include <functional>
#include <vector>

namespace game {

class CardBase;
class CardSlot;

class MoveCardCtrl {
  public:
    enum class State : int { none = 0, normal_move = 1, smart_move = 2, reverse_move = 3, hint_move = 4 };

    explicit MoveCardCtrl(CardSlot* owner) : sourceSlot(owner) {}

    std::vector<CardBase*> cardList;
    std::vector<eng::Vec3> movePosition;
    float speedRate = 1;
    int depth = 1000;
    eng::Vec3 moveDelta;
    State state = State::none;
    CardSlot* sourceSlot;
    std::function<void(State)> finCallback;
    float hintSpeed = 0;

    int Count() const { return static_cast<int>(cardList.size()); }
    void Set(const std::vector<CardBase*>& cards);
    void Clear();
    void SetState(State s) { state = s; }
    void Move(eng::Vec3 delta);
    void MoveCards(const std::vector<CardBase*>& cards, const std::vector<eng::Vec3>& positions,
                   std::function<void(State)> callback);
    void SmartMove(const std::vector<CardBase*>& cards, std::function<void(State)> callback,
                   CardSlot* cardSlot);
    void ReverseMove(std::function<void(State)> callback);
    void OnUpdate();

  private:
    void FinishIfArrived(State finished);
    unsigned work = 0; // counts the jobs given, so a callback that gives a new one keeps it
};

} // namespace game
