// The options screen: the player's toggles, the language entry, sign-in, the links and quitting.
#pragma once

#include "game/screens/UIBase.h"

#include <array>
#include <string>

namespace eng {
class Button;
class Label;
class Sprite;
class Toggle;
class UITexture;
} // namespace eng

namespace game {

class GameControl;
class UISelectLanguage;

// Open while isSettingUI and isPause are set. Closing it with its close button or the back key
// clears both; leaving it for the language list keeps them, since the list returns to it. Every
// toggle stores its setting at once; setting a toggle from the stored values when the screen
// shows runs no handler. Each toggle sits on a row that a tap anywhere on turns.
class UIOption : public UIDialog {
  public:
    static constexpr int PORTRAIT = 0, LANDSCAPE = 1, AUTO = 2; // uiOrientation's order

    GameControl* control = nullptr;
    eng::Button* uiConfirm = nullptr;
    eng::Toggle* uiSound = nullptr;
    eng::Toggle* uiDraw3 = nullptr;
    eng::Toggle* uiHint = nullptr;
    eng::Toggle* uiLeftHand = nullptr;
    std::array<eng::Toggle*, 3> uiOrientation{};
    eng::Button* uiLanguageBtn = nullptr;
    UISelectLanguage* uiLanguage = nullptr;
    eng::Sprite* uiLanguageSprite = nullptr;
    eng::Label* uiLanguageName = nullptr;
    eng::Button* uiQuitBtn = nullptr;
    eng::Label* versionText = nullptr;
    eng::Button* privacyPolicyBtn = nullptr;
    eng::Button* contactBtn = nullptr;
    eng::Button* FBLoginBtn = nullptr;
    eng::Label* FBNameText = nullptr;
    eng::Sprite* headTexture = nullptr;    // the default head
    eng::UITexture* headPicture = nullptr; // the player's picture over it, once loaded
    eng::GameObject* fbIcon = nullptr;
    bool isLogin = false;

    // Builds the screen and its language list (hidden) under parent for a layout.
    static UIOption* Create(eng::GameObject* parent, int layout, GameControl* control);
    void OnShow() override;
    void SetLanguage();
    void OnOrientationChange(int orientation);
    void OnEscapeKeyDown() override;
    void OnDestroy() override;

    void OnSoundChange(bool on);
    void OnDraw3Change(bool on);
    void OnHintChange(bool on);
    void OnLeftHandChange(bool on);
    void OnCloseBtn();
    void OnLanguageBtn();
    void OnQuitBtn();
    void OnPrivacyPolicyBtn();
    void OnLoginBtn();
    void OnContactBtn();

    // The mail link of the contact entry: the subject escaped for a link, spaces as "%20".
    static std::string ContactLink(const std::string& address, const std::string& version,
                                   const std::string& model, const std::string& system);

  private:
    // The stored name and picture (<data>/Head/head.jpg), or "login" and the default head.
    void ShowLoginState();
    void ReleaseHeadPicture();
    void ShowOrientation(int orientation);
    static void OpenLink(const std::string& url);
};

} // namespace game
