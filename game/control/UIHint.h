// The hint frame: a glowing box over the cards a hint points at, which can also pulse (shine).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <functional>
#include <vector>

namespace eng {
class Sprite;
class TweenAlpha;
} // namespace eng

namespace game {

class UIHint : public eng::Component {
  public:
    static constexpr int SHINE_SECONDS = 7;

    eng::Sprite* uiHintSprite = nullptr;
    eng::TweenAlpha* uiTweenAlpha = nullptr;
    bool show = false;
    bool playAni = false;
    int shiningTime = 0;

    // Raised by Hide(); the controller clears the hint animation on it.
    static std::vector<std::function<void()>>& OnHidden();

    // Builds the frame (hidden) under parent; its first child carries the sprite.
    static UIHint* Create(eng::GameObject* parent);
    void Show(bool s);
    void SetSize(float width, float height);
    void SetPosition(eng::Vec3 pos);
    void PlayShiningAni(bool play);
    void Hide();
    bool IsShowing() const;
    void Update() override;
};

// Tells the player that no card can move, and offers a new game (or, for a daily game, a replay).
class UINoCardToMove : public eng::Component {
  public:
    static constexpr const char* aniOpenName = "AM_UI_TipBox_OP3";
    static constexpr const char* aniCloseName = "AM_UI_TipBox_Close3";

    std::function<void()> callback;
    bool IsShowing() const;
    static UINoCardToMove* Create(eng::GameObject* parent);
    void Show(bool show, const std::string& text, const std::string& uiNewGameText, std::function<void()> cb);
    void OnNewGame();
    void OnCancel();

  private:
    eng::Routine Close();
};

} // namespace game
