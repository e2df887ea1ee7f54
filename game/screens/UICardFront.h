// The card-front picker: the five styles, the last of them open only to a signed-in player.
#pragma once

#include "game/screens/UITheme.h"

#include <array>
#include <memory>

namespace game {

// A tap on a style stores it and repaints the card fronts at once; the sign-in style does nothing
// for a player who is not signed in, who sees the lock over it with the sign-in button instead.
// The lock and the frame follow the sign-in each time the picker shows and whenever the cloud's
// data is taken ("FBLoginChangeCardFront").
class UICardFront : public UIThemePicker {
  public:
    static constexpr int STYLE_COUNT = 5;
    static constexpr int LOGIN_STYLE = 4;

    std::array<eng::GameObject*, STYLE_COUNT> uiCardFrontList{};
    eng::Button* signBtn = nullptr;
    eng::GameObject* unLockLogin = nullptr;
    int layout = 0;

    // "Card-Style-" and style + 1 in two digits.
    static std::string PreviewSprite(int style);
    // Where the previews stand and so the frame's x: one column in portrait, two in landscape.
    static float PreviewX(int layout, int style);
    static float PreviewY(int layout, int style);

    static UICardFront* Create(eng::GameObject* parent, int layout, GameControl* control);
    void OnShow() override;
    void OnStyleClick(int style);
    void PlaceSelect(int style);
    void OnLoginBtn();
    void OnCloseBtn() override;
    std::vector<ThemeTile> Tiles() const override;
    // The lock follows the sign-in and the frame the style in use.
    void OnCardFrontChanged();

  private:
    void Listen();
    std::shared_ptr<bool> alive = std::make_shared<bool>(true); // expires with the picker
};

} // namespace game
