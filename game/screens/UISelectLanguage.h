// The language list: every language the table knows, each in its own name with its flag; the one
// picked becomes the game's language when the list is confirmed.
#pragma once

#include "game/screens/UIBase.h"

#include <string>
#include <vector>

namespace eng {
class Button;
class Grid;
class ScrollView;
class Sprite;
} // namespace eng

namespace game {

class GameControl;
class UILanguageItem;
class UIOption;

// Confirming (the done button or the back key) always closes the list and, when it was opened
// from the options screen, shows that screen again, which keeps the screen flags it sets. Only a
// language the table knows that differs from the stored one is stored and made current; a pick
// of nothing or of an unknown name changes nothing.
class UISelectLanguage : public UIDialog {
  public:
    GameControl* control = nullptr;
    eng::Grid* uiTable = nullptr;
    eng::ScrollView* uiScrollview = nullptr;
    eng::GameObject* uiSelectParentView = nullptr;
    eng::Sprite* uiSelectView = nullptr;
    eng::Button* uiConfirmBtn = nullptr;
    std::string currentLanguage;
    std::vector<UILanguageItem*> itemList;
    int uiOrientation = 0;
    UILanguageItem* selectedItem = nullptr;
    UIOption* uiOption = nullptr;

    // Builds the list (hidden) under parent for a layout, one row per known language.
    static UISelectLanguage* Create(eng::GameObject* parent, int layout, GameControl* control);
    void OnShow() override;
    void SetSelect(UILanguageItem* item);
    void OnLanguageItemSelect(eng::GameObject* go);
    void OnConfirmBtn();
    void OnEscapeKeyDown() override { OnConfirmBtn(); }
};

} // namespace game
