// Plays a hint: after a pause, copies of the hinted cards glide from the real cards to the places
// they would take on the target pile, the frame gliding along; after another pause it reports the end.
// Pauses follow the wall clock in milliseconds; the glide follows the frame time.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace eng {
class GameObject;
}

namespace game {

class CardBase;
class CardSlot;

class HintMoveCtrl {
  public:
    enum class State : int { none = 0, delay = 1, show_frame = 2, hint_move = 3, hide_all = 4 };

    std::vector<CardBase*> cardList;
    std::vector<eng::Vec3> movePosition;
    float speed = 0;
    int depth = 1000;
    eng::Vec3 moveDelta;
    State state = State::none;
    State delayState = State::none;
    std::int64_t tickCount = 0;
    CardSlot* sourceSlot = nullptr;
    std::function<void(State)> finCallback;
    eng::GameObject* hintGo = nullptr;
    eng::Vec3 hintMovePosition;
    bool isShowHint = true;

    void Set(const std::vector<CardBase*>& cards);
    void Clear();
    void SetState(State s, int delayMs);
    static std::int64_t GetTickCount();
    void HintMove(const std::vector<CardBase*>& cards, eng::GameObject* hint,
                  std::function<void(State)> callback);
    void OnUpdate();

  private:
    void GlideStep();
};

} // namespace game
