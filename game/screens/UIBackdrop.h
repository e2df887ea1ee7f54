// The backdrop picker and its tiles.
#pragma once

#include "engine/core/Renderer.h"
#include "game/screens/UITheme.h"

namespace game {

// One backdrop tile. Its lock and "new" marks exist for a later offer and stay hidden.
class UIBackdropItem : public eng::Component {
  public:
    eng::UITexture* uiTexture = nullptr;
    eng::GameObject* uiInviteLockIconGo = nullptr;
    eng::GameObject* uiNewIconGo = nullptr;
    std::string textureName; // a resource backdrop's name, or a data-folder file's full path
    int lockType = 0;        // none

    static UIBackdropItem* Create(eng::GameObject* grid, const std::string& objectName, float width,
                                  float height);
};

// The tiles are made the first time the picker opens and kept for the run: first the resource
// backdrops, then the data folder's pictures (object name "00", so the grid shows them first). A
// tap selects a tile and shows its backdrop at once; tapping the selected tile does nothing.
// Closing (done or the back key) applies the choice once more, and uploads it when it differs from
// the one the picker opened with.
class UIBackdrop : public UIThemePicker {
  public:
    std::vector<UIBackdropItem*> itemList;
    UIBackdropItem* currentSelected = nullptr;
    std::string currentName;
    bool isOnlyClose = false;

    static UIBackdrop* Create(eng::GameObject* parent, int layout, GameControl* control);
    void OnShow() override;
    void OnItemClick(UIBackdropItem* item);
    void SetSelect(UIBackdropItem* item);
    void OnCloseBtn() override;
    void RefreshBackdrop() { OnShow(); }
    std::vector<ThemeTile> Tiles() const override;

  private:
    eng::Routine Filling();
    UIBackdropItem* Find(const std::string& textureName) const;
    void FrameOn(UIBackdropItem* item);
    UIBackdropItem* AddTile(const std::string& objectName, const std::string& textureName,
                            const eng::TextureInfo& image);
    float tileWidth = 0, tileHeight = 0;
    std::string openedWith; // the backdrop when the picker opened
    eng::RoutineId filling = 0;
};

} // namespace game
