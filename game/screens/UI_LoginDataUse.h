// The data choice at the first sign-in on a device that already has a cloud record: the cloud's
// figures beside this device's, and which of the two to keep.
#pragma once

#include "game/screens/UIBase.h"
#include "game/settings/FBManager.h"

#include <string>

namespace eng {
class Button;
class Label;
} // namespace eng

namespace game {

class GameControl;

// Shows what SetData was last given; each button answers once and closes the dialog. The back key
// answers as the sign-out button does: closing with no answer would leave the sign-in half done,
// the connection open with neither side's data chosen.
class UI_LoginDataUse : public UIDialog {
  public:
    // The figures a side shows, as decimal texts.
    struct Figures {
        std::string gamesPlayed, bestScore, crowns;
        bool operator==(const Figures&) const = default;
    };
    // The cloud record's figures: games of both draw modes, the better best score and the crowns.
    // A statistics text that is missing, not a record or holds a negative figure counts as no games
    // and no score; crowns that are not a whole number read "0".
    static Figures CloudFigures(const CloudRecord& record);
    // This device's figures from the lifetime statistics and the daily record.
    static Figures LocalFigures();

    CloudRecord record;
    eng::Button* fb_okBtn = nullptr;
    eng::Button* location_okBtn = nullptr;
    eng::Button* uiLogout = nullptr;
    eng::Label* uiCloudPlayed = nullptr;
    eng::Label* uiCloudBest = nullptr;
    eng::Label* uiCloudCrowns = nullptr;
    eng::Label* uiLocalPlayed = nullptr;
    eng::Label* uiLocalBest = nullptr;
    eng::Label* uiLocalCrowns = nullptr;

    static UI_LoginDataUse* Create(eng::GameObject* parent, int layout);
    void SetData(const CloudRecord& cloud);
    void OnShow() override;
    void OnCloudBtn();
    void OnLocalBtn();
    void OnLogoutBtn();
    void OnEscapeKeyDown() override { OnLogoutBtn(); }

  private:
    bool answered = false;
};

} // namespace game
