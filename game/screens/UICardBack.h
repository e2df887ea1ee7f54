// The card-back picker and its tiles.
#pragma once

#include "game/screens/UITheme.h"

namespace game {

// One card-back tile. Its lock and "new" marks exist for a later offer and stay hidden.
class UICardBackItem : public eng::Component {
  public:
    eng::Sprite* uiTexture = nullptr;
    eng::GameObject* uiLockIconGo = nullptr;
    eng::Sprite* uiLockIcon = nullptr;
    eng::GameObject* uiNewIconGo = nullptr;
    std::string textureName;
    int lockType = 0; // none

    static UICardBackItem* Create(eng::GameObject* parent, float scale);
};

// The tiles are made with the picker, one per back of the catalogue, named so that the grid shows
// the preferred order first and the other backs after it by number. A tap on another tile stores
// its back, which repaints the cards at once; closing repaints them once more and uploads the back.
class UICardBack : public UIThemePicker {
  public:
    std::vector<UICardBackItem*> itemList;
    UICardBackItem* currentSelected = nullptr;

    static UICardBack* Create(eng::GameObject* parent, int layout, GameControl* control);
    void Start() override;
    void OnShow() override;
    void OnItemClick(UICardBackItem* item);
    void SetSelect(UICardBackItem* item);
    void OnCloseBtn() override;
    void RefreshCardBack() { OnShow(); }
    std::vector<ThemeTile> Tiles() const override;

  private:
    eng::Routine SelectCurrent();
};

} // namespace game
