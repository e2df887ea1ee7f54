// The theme screen: previews of the backdrop, the card back and the card-front style, each opening
// its picker; and what the three pickers share.
#pragma once

#include "engine/core/GameObject.h"
#include "game/screens/ScreenParts.h"
#include "game/screens/UIBase.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Button;
class Grid;
class ScrollView;
class Sprite;
class UITexture;
} // namespace eng

namespace game {

class GameControl;

// The cloud record's theme uploads. They do nothing until signing in is built; the pickers call
// them at the moments the themes are to be sent, and only when the upload rules allow it.
struct ThemeCloud {
    // Uploads are made once the first cloud connection on this device has been settled.
    static bool UploadsAllowed();
    static void SaveBgImageData();
    static void SaveCardBackData();
    static void SaveCardFrontData();
};

// One tile of a picker as the player sees it.
struct ThemeTile {
    std::string name; // the backdrop, card back or style it stands for
    eng::GameObject* go = nullptr;
    bool selected = false, locked = false, isNew = false;
};

// A picker: a dialog of tiles, one of which is selected. Tiles() lists them in the order shown
// (row by row); Reveal scrolls a tile into view.
class UIThemePicker : public UIDialog {
  public:
    GameControl* control = nullptr;
    eng::ScrollView* uiScrollView = nullptr;
    eng::Grid* uiGrid = nullptr;
    eng::Button* uiDoneBtn = nullptr;
    eng::GameObject* uiSelectParent = nullptr;
    eng::Sprite* uiSelect = nullptr;

    virtual std::vector<ThemeTile> Tiles() const = 0;
    void Reveal(eng::GameObject* tile);
    void OnEscapeKeyDown() override { OnCloseBtn(); }
    virtual void OnCloseBtn() = 0;

  protected:
    // The cards repainted by the controller's operation, the picker closed, and the upload made
    // when the rules allow it.
    void RepaintCloseAndUpload(void (GameControl::*repaint)(), void (*upload)());
    // The tiles of items in the order shown; marks(item) gives its lock and "new" objects.
    template <class Item, class Marks>
    static std::vector<ThemeTile> ListTiles(const std::vector<Item*>& items, const Item* current,
                                            Marks marks) {
        std::vector<eng::GameObject*> gos;
        for (Item* item : items) {
            gos.push_back(item->gameObject);
        }
        std::vector<ThemeTile> out;
        for (eng::GameObject* go : InShownOrder(gos)) {
            auto* item = go->template GetComponent<Item>();
            auto [lock, mark] = marks(item);
            out.push_back({item->textureName, go, item == current, IsOn(lock), IsOn(mark)});
        }
        return out;
    }
    static bool IsOn(const eng::GameObject* go);
    // Tiles in the order the grid shows them: top row first, left to right.
    static std::vector<eng::GameObject*> InShownOrder(std::vector<eng::GameObject*> tiles);
    // The selection frame on a tile (hidden for none).
    void PlaceSelect(eng::GameObject* tile);
    // Puts the frame's parent where the grid is, so the frame and the tiles share coordinates.
    void AlignSelectParent();
};

// What the pickers' builders share: the panel with its mask, the framed box with a title, the done
// button at the bottom and a scrolled grid of cells filling the rest.
struct PickerFrame {
    eng::GameObject* panel = nullptr;
    eng::GameObject* box = nullptr;
    eng::Button* done = nullptr;
    eng::ScrollView* scroll = nullptr;
    eng::Grid* grid = nullptr;
    eng::GameObject* selectParent = nullptr;
    eng::Sprite* select = nullptr;
};
struct PickerLook {
    // A picker's box, as large as each layout allows.
    static PickerLook For(int layout, std::string name, std::string titleKey);
    std::string name, titleKey;
    float width = 660, height = 1000; // the box
    float cellWidth = 100, cellHeight = 100;
    int columns = 6;
    float selectWidth = 100, selectHeight = 100;
};
// A plate with its caption on it.
ButtonLook CaptionButton(const std::string& plate, const std::string& captionKey, float width, float height,
                         float fontSize);
PickerFrame BuildPickerFrame(eng::GameObject* parent, int layout, const PickerLook& look);
// Fills a picker's common fields from its frame, with the done button wired to OnCloseBtn.
void AdoptPickerFrame(UIThemePicker* picker, const PickerFrame& frame, GameControl* control);

class UIBackdrop;
class UICardBack;
class UICardFront;

// Open while isThemeUI and isPause are set; every way of closing it clears both. The back key goes
// to an open picker first (backdrop, card back, card front), and closes the screen only when none
// is open. A choice made in a picker shows on the table at once; closing the picker refreshes the
// screen's preview.
class UITheme : public UIDialog {
  public:
    enum Picker { BACKDROP = 0, CARD_BACK = 1, CARD_FRONT = 2 };

    GameControl* control = nullptr;
    eng::Button* uiConfirm = nullptr;
    eng::Button* uiBackdropBtn = nullptr;
    eng::Button* uiCardBackBtn = nullptr;
    eng::Button* uiCardFrontBtn = nullptr;
    eng::Sprite* uiCardBackSprite = nullptr;
    eng::Sprite* uiCardFrontSprite = nullptr;
    eng::UITexture* uiBackdropTexture = nullptr;
    UIBackdrop* uiBackdrop = nullptr;
    UICardBack* uiCardBack = nullptr;
    UICardFront* uiCardFront = nullptr;

    // Builds the screen and its pickers (hidden) under parent for a layout.
    static UITheme* Create(eng::GameObject* parent, int layout, GameControl* control);
    void OnShow() override;
    void SetCardBack();
    void SetBackdrop();
    void SetCardFront();
    // Opens a picker with the close callback that refreshes its preview.
    void OpenPicker(Picker which);
    UIThemePicker* PickerAt(Picker which) const;
    void OnCloseBtn();
    void OnEscapeKeyDown() override;

  private:
    // Registers on the event bus for the notices that refresh the screen.
    void Listen();
    void OnThemeMessage();
    std::shared_ptr<bool> alive = std::make_shared<bool>(true); // expires with the screen
};

} // namespace game
