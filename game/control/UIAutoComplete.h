// The offer of automatic completion: a small panel with one button, shown once every tableau card
// is face up.
#pragma once

#include "engine/core/Component.h"

#include <functional>

namespace eng {
class Animation;
class Button;
class Widget;
} // namespace eng

namespace game {

class UIAutoComplete : public eng::Component {
  public:
    eng::Button* uiConfirm = nullptr;
    eng::Animation* animation = nullptr;
    std::function<void(bool)> callback;
    eng::Widget* uiWidget = nullptr;

    // Builds the panel (inactive) under parent.
    static UIAutoComplete* Create(eng::GameObject* parent);
    void Show(bool show, std::function<void(bool)> cb);
    bool IsShowing() const;
    void SetLayout();
    void OnConfirmBtn();

  private:
    eng::Routine Close();
};

} // namespace game
