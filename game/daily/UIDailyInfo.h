// The daily calendar's help pages.
#pragma once

#include "game/screens/UIBase.h"

#include <vector>

namespace game {

// Exactly one page shows, the one at pageIndex; the previous and next buttons wrap around (from the
// first page back to the last and from the last on to the first). Each opening starts on the page
// last seen; confirm and the back key close the pages.
class UIDailyInfo : public UIDialog {
  public:
    std::vector<eng::GameObject*> uiPageList;
    eng::Button* uiPagePrevBtn = nullptr;
    eng::Button* uiPageNextBtn = nullptr;
    eng::Button* uiConfirmBtn = nullptr;
    int pageIndex = 0;

    static UIDailyInfo* Create(eng::GameObject* parent, int layout);
    void OnShow() override;
    void OnPrevPage();
    void OnNextPage();

  private:
    void ShowPage();
};

} // namespace game
