// The sign-in dialog: the agreement to the terms of use, signing in through the browser and out.
#pragma once

#include "game/screens/UIBase.h"

#include <memory>
#include <string>

namespace eng {
class Button;
class Label;
class Sprite;
class Toggle;
} // namespace eng

namespace game {

class GameControl;

// Each opening ticks the agreement again and shows the sign-out button only to a signed-in player
// (isLogin keeps what it found). Signing in needs the agreement ticked and a service; while the
// browser is up the controller's isLogin flag is set. The dialog hears the sign-in's three notices
// on the event bus for as long as it exists, open or not: a success closes it, a failure clears the
// controller's flag, a sign-out puts the card-front style chosen while signed out back in place of
// the signed-in one. Opened from the options screen (isOption), closing it returns there.
class UILogin : public UIDialog {
  public:
    // The texts' links: "[url]" and "[/url]" of the table written as a link with its words underlined.
    static std::string LinkMarkup(const std::string& text);
    // A marked text cut around its link; a text without one is all `before`.
    struct Agreement {
        std::string before, link, after;
        bool operator==(const Agreement&) const = default;
    };
    static Agreement SplitAgreement(const std::string& marked);
    // The stored terms-of-use address when it is a web address (http or https, no blanks or control
    // characters), else the built-in one.
    static std::string TermsUrl(const std::string& stored);
    static constexpr const char* TERMS_URL_KEY = "terms_url";

    GameControl* control = nullptr;
    bool isOption = false; // opened from the options screen
    bool isLogin = false;  // the player was signed in when it opened
    eng::Button* uiLoginBtn = nullptr;
    eng::Button* uiLogoutBtn = nullptr;
    eng::Button* uiCloseBtn = nullptr;
    eng::Button* uiAgreeBtn = nullptr; // the tick box
    eng::Button* uiAgreeLink = nullptr;
    eng::Toggle* uiAgreeToggle = nullptr;
    eng::Label* uiUserName = nullptr;
    eng::Label* uiAgreeBefore = nullptr;
    eng::Label* uiAgreeLinkText = nullptr;
    eng::Label* uiAgreeAfter = nullptr;
    eng::Sprite* uiAgreeUnderline = nullptr;

    static UILogin* Create(eng::GameObject* parent, GameControl* control);
    void OnShow() override;
    void OnLoginBtn();
    void OnLogoutBtn();
    void OnCloseBtn();
    void OnAgreeLink();
    void OnEscapeKeyDown() override { OnCloseBtn(); }

    void OnLoginSuccess();
    void OnLoginFail();
    void OnLoginOut();

  private:
    void Listen();
    void ShowBox(const char* key);
    // Lays the tick box and the three parts of the agreement on one centred line.
    void PlaceAgreement();
    // The parts from the top down, the sign-out button last when shown, and the box's height to fit.
    void PlaceParts(bool withLogout);
    eng::GameObject* box = nullptr;
    eng::GameObject* agreeRow = nullptr;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true); // expires with the dialog
};

} // namespace game
