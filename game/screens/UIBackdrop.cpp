// The backdrop picker.
#include "game/screens/UIBackdrop.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Sprite.h"
#include "game/control/GameControl.h"
#include "game/screens/ScreenParts.h"
#include "game/settings/DataBackdrop.h"
#include "game/settings/GameSetting.h"
#include "game/util/GameAdHelper.h"

namespace game {

namespace {
// A hidden mark in a tile's top corner.
eng::GameObject* AddMark(eng::GameObject* tile, const char* name, const char* sprite, float x, float y) {
    eng::GameObject* go = tile->CreateChild(name, false);
    go->localPosition = {x, y, 0};
    auto* icon = go->AddComponent<eng::Sprite>();
    icon->SetSprite(sprite);
    icon->width = 36;
    icon->height = 36;
    // One above the tile's picture at 6, so the mark is drawn over it.
    icon->depth = 7;
    return go;
}
} // namespace

UIBackdropItem* UIBackdropItem::Create(eng::GameObject* grid, const std::string& objectName, float width,
                                       float height) {
    eng::GameObject* go = grid->CreateChild(objectName);
    auto* item = go->AddComponent<UIBackdropItem>();
    item->uiTexture = go->AddComponent<eng::UITexture>();
    item->uiTexture->width = width;
    item->uiTexture->height = height;
    item->uiTexture->depth = 6;
    item->uiTexture->touchable = true;
    // Both marks sit 20 in from the tile's edges: on a portrait tile of 93 x 166 the lock is at
    // (26.5, 63) and the star at (-26.5, 63). A mark is 36 wide, so 2 units remain between it and
    // the edge.
    item->uiInviteLockIconGo =
        AddMark(go, "uiInviteLockIconGo", "Icon_Lock", width / 2 - 20, height / 2 - 20);
    item->uiNewIconGo = AddMark(go, "uiNewIconGo", "Icon_Star", -width / 2 + 20, height / 2 - 20);
    return item;
}

UIBackdrop* UIBackdrop::Create(eng::GameObject* parent, int layout, GameControl* control) {
    const bool landscape = layout == ScreenLayout::LANDSCAPE;
    PickerLook look = PickerLook::For(layout, "UIBackdrop", "BACKDROP");
    // The columns fit the design widths: 12 x 92 = 1104 of 1280 in landscape, 6 x 105 = 630 of 720
    // in portrait.
    look.columns = landscape ? 12 : 6;
    look.cellWidth = landscape ? 92.0f : 105.0f;
    look.cellHeight = landscape ? 160.0f : 182.0f;
    look.selectWidth = look.cellWidth + 4;
    look.selectHeight = look.cellHeight + 4;
    PickerFrame frame = BuildPickerFrame(parent, layout, look);
    auto* self = frame.panel->AddComponent<UIBackdrop>();
    AdoptPickerFrame(self, frame, control);
    // Smaller than the cell, which leaves gaps of 12 across and 16 down between tiles.
    self->tileWidth = look.cellWidth - 12;
    self->tileHeight = look.cellHeight - 16;
    return self;
}

void UIBackdrop::OnShow() {
    PlayOpen();
    isOnlyClose = false;
    if (GameSetting* s = GameSetting::Instance()) {
        // Noted before Filling starts, because Filling may itself change the setting when the
        // saved backdrop cannot be shown.
        openedWith = s->backdrop;
    }
    StopRoutine(filling);
    filling = StartRoutine(Filling());
}

UIBackdropItem* UIBackdrop::AddTile(const std::string& objectName, const std::string& textureName,
                                    const eng::TextureInfo& image) {
    UIBackdropItem* item = UIBackdropItem::Create(uiGrid->gameObject, objectName, tileWidth, tileHeight);
    item->uiTexture->SetTextureInfo(image);
    item->textureName = textureName;
    auto* button = item->gameObject->AddComponent<eng::Button>();
    // The raw pointer is good for as long as the button can be clicked: both components sit on the
    // same object.
    button->onClick.push_back([this, item] { OnItemClick(item); });
    itemList.push_back(item);
    return item;
}

// Makes the tiles if there are none yet, then on each opening hides the marks and selects the
// saved backdrop. Without a catalogue no tiles are made, and the selection part still runs.
eng::Routine UIBackdrop::Filling() {
    DataBackdrop* catalogue = DataBackdrop::Instance();
    if (itemList.empty() && catalogue) {
        // There is no tile to frame yet; FrameOn places the frame at the end of the routine.
        uiSelect->gameObject->SetActive(false);
        // The pictures load only now, the first time the picker opens.
        for (const std::string& name : catalogue->resourcesBackdrop) {
            AddTile(name, name, catalogue->Thumbnail(name));
        }
        // Loads the two groups of pictures in different frames, which shortens the stall of the
        // first opening.
        co_await eng::NextFrame{};
        for (const std::string& path : catalogue->dataPathBackdrop) {
            eng::TextureInfo image = catalogue->Thumbnail(path);
            // A file that gives no usable picture gets no tile, so Find returns null for its path.
            if (image.Valid()) {
                // These tiles share one object name, so they are told apart by textureName, the
                // full path.
                AddTile("00", path, image);
            }
        }
        uiGrid->Reposition();
        uiScrollView->ResetPosition();
    }
    co_await eng::NextFrame{};
    filling = 0;
    AlignSelectParent();
    for (UIBackdropItem* item : itemList) {
        item->uiInviteLockIconGo->SetActive(false);
        item->uiNewIconGo->SetActive(false);
    }
    GameSetting* s = GameSetting::Instance();
    // Null without settings or when the saved backdrop has no tile; the picker then opens with
    // nothing framed. Otherwise SetSelect applies the saved backdrop again, without the event that
    // a tap logs.
    if (UIBackdropItem* current = s ? Find(s->backdrop) : nullptr) {
        SetSelect(current);
    } else {
        FrameOn(nullptr);
    }
}

UIBackdropItem* UIBackdrop::Find(const std::string& textureName) const {
    for (UIBackdropItem* item : itemList) {
        if (item->textureName == textureName) {
            return item;
        }
    }
    return nullptr;
}

// Moves the frame and records the selection but leaves the setting and the table alone; null
// clears the selection.
void UIBackdrop::FrameOn(UIBackdropItem* item) {
    PlaceSelect(item ? item->gameObject : nullptr);
    currentName = item ? item->gameObject->name : std::string();
    currentSelected = item;
}

// The item must not be null. The order matters: the setting is written first, then ChangeBackdrop
// shows it and may put another backdrop in the setting, which the comparison after it detects.
void UIBackdrop::SetSelect(UIBackdropItem* item) {
    FrameOn(item);
    GameSetting* s = GameSetting::Instance();
    if (!s) {
        return;
    }
    s->SetBackdrop(item->textureName);
    if (control) {
        control->ChangeBackdrop();
    }
    if (s->backdrop != item->textureName) {
        // The table cannot show this picture and went back to the default: the frame follows.
        FrameOn(Find(s->backdrop));
    }
}

void UIBackdrop::OnItemClick(UIBackdropItem* item) {
    if (currentSelected && currentSelected->textureName == item->textureName) {
        return;
    }
    SetSelect(item);
    // Logs the tile that was tapped, even when SetSelect fell back to another one.
    GameAdHelper::LogEvent("BG_" + item->textureName);
}

void UIBackdrop::OnCloseBtn() {
    GameSetting* s = GameSetting::Instance();
    if (currentSelected && s) {
        const std::string& name = currentSelected->textureName;
        // For a backdrop "x" the event is "use_bird_bg_x_new" when it has a landscape image, else
        // "use_bg_x".
        GameAdHelper::LogEvent(DataBackdrop::HasLandscapeImage(name) ? "use_bird_bg_" + name + "_new"
                                                                     : "use_bg_" + name);
        s->SetBackdrop(name);
        if (control) {
            control->ChangeBackdrop();
        }
        // Sent once per visit, when the picker closes on another backdrop than it opened with.
        if (s->backdrop != openedWith && ThemeCloud::UploadsAllowed()) {
            ThemeCloud::SaveBgImageData();
        }
    }
    // Closes in every case, also when nothing is selected or there are no settings.
    OnClose();
}

std::vector<ThemeTile> UIBackdrop::Tiles() const {
    // The lambda hands ListTiles each tile's two marks, the lock first and the "new" mark second.
    return ListTiles(itemList, currentSelected, [](const UIBackdropItem* item) {
        return std::pair{item->uiInviteLockIconGo, item->uiNewIconGo};
    });
}

} // namespace game
