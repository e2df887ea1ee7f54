// The card-back picker.
#include "game/screens/UICardBack.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Sprite.h"
#include "game/control/GameControl.h"
#include "game/screens/ScreenParts.h"
#include "game/settings/DataCardback.h"
#include "game/settings/GameSetting.h"

namespace game {

namespace {
// Builds the card-back picker and keeps the selection frame, the stored back and the painted cards
// in step. Create makes a tile for each back of the catalogue; every show then looks up the tile
// of the stored back, one frame later. A tap goes through OnItemClick, which moves the frame,
// stores the back and has the control repaint. SetSelect is where currentSelected changes,
// together with the frame's place.
constexpr float CARD_W = 96, CARD_H = 136;
}

UICardBackItem* UICardBackItem::Create(eng::GameObject* parent, float scale) {
    eng::GameObject* go = parent->CreateChild("UI_CardBackItem");
    go->localPosition = {0, 0, 0};
    go->localScale = {1, 1, 1};
    auto* item = go->AddComponent<UICardBackItem>();
    item->uiTexture = go->AddComponent<eng::Sprite>();
    item->uiTexture->width = CARD_W * scale;
    item->uiTexture->height = CARD_H * scale;
    item->uiTexture->depth = 6;
    item->uiTexture->touchable = true;
    item->uiLockIconGo = go->CreateChild("uiLockIconGo", false);
    item->uiLockIcon = item->uiLockIconGo->AddComponent<eng::Sprite>();
    item->uiLockIcon->SetSprite("Icon_Lock");
    item->uiLockIcon->width = item->uiLockIcon->height = 36;
    item->uiLockIcon->depth = 7;
    item->uiNewIconGo = go->CreateChild("uiNewIconGo", false);
    // Puts the mark inside the upper left corner: at scale 0.7 that is x = -33.6 + 14 = -19.6 and
    // y = 47.6 - 14 = 33.6.
    item->uiNewIconGo->localPosition = {-CARD_W * scale / 2 + 14, CARD_H * scale / 2 - 14, 0};
    auto* star = item->uiNewIconGo->AddComponent<eng::Sprite>();
    star->SetSprite("Icon_Star");
    star->width = star->height = 30;
    star->depth = 7;
    return item;
}

UICardBack* UICardBack::Create(eng::GameObject* parent, int layout, GameControl* control) {
    const bool landscape = layout == ScreenLayout::LANDSCAPE;
    PickerLook look = PickerLook::For(layout, "UICardBack", "CARD BACK");
    look.columns = landscape ? 12 : 7;
    look.cellWidth = 92;
    look.cellHeight = 125;
    const float scale = 0.7f;
    // The frame comes to 81.2 by 109.2, which still fits the 92 by 125 cell and so stays clear of
    // the neighbouring tiles.
    look.selectWidth = CARD_W * scale + 14;
    look.selectHeight = CARD_H * scale + 14;
    PickerFrame frame = BuildPickerFrame(parent, layout, look);
    auto* self = frame.panel->AddComponent<UICardBack>();
    AdoptPickerFrame(self, frame, control);
    self->uiSelect->gameObject->SetActive(false);
    DataCardback* catalogue = DataCardback::Instance();
    // Without a catalogue the picker is still built, just with no tiles.
    std::vector<std::string> backs = catalogue ? catalogue->Backs() : std::vector<std::string>{};
    std::vector<std::string> names = DataCardback::TileNames(backs);
    for (std::size_t i = 0; i < backs.size(); ++i) {
        UICardBackItem* item = UICardBackItem::Create(frame.grid->gameObject, scale);
        item->uiTexture->SetSprite(backs[i], DataCardback::ATLAS);
        item->textureName = backs[i];
        // Needs one name per back in the same order, since both lists are read with one index.
        item->gameObject->name = names[i];
        auto* button = item->gameObject->AddComponent<eng::Button>();
        button->onClick.push_back([self, item] { self->OnItemClick(item); });
        self->itemList.push_back(item);
    }
    return self;
}

void UICardBack::Start() {
    uiGrid->Reposition();
    uiScrollView->ResetPosition();
}

void UICardBack::OnShow() {
    PlayOpen();
    for (UICardBackItem* item : itemList) {
        item->lockType = 0;
        item->uiLockIconGo->SetActive(false);
    }
    StartRoutine(SelectCurrent());
}

eng::Routine UICardBack::SelectCurrent() {
    // Tiles are created at position zero and get their places from the grid's Reposition in Start,
    // so the frame is placed a frame later, not at once.
    co_await eng::NextFrame{};
    AlignSelectParent();
    GameSetting* s = GameSetting::Instance();
    // When no tile matches the stored back, or there are no settings, the earlier selection stays.
    for (UICardBackItem* item : itemList) {
        if (s && item->textureName == s->cardback) {
            SetSelect(item);
        }
    }
}

void UICardBack::SetSelect(UICardBackItem* item) {
    PlaceSelect(item->gameObject);
    currentSelected = item;
}

void UICardBack::OnItemClick(UICardBackItem* item) {
    // A tap on the selected tile stores nothing again but still repaints the cards below.
    if (item != currentSelected) {
        SetSelect(item);
        if (GameSetting* s = GameSetting::Instance()) {
            s->SetCardback(item->textureName);
        }
    }
    if (control) {
        control->ChangeCardBack();
    }
}

void UICardBack::OnCloseBtn() {
    // The close itself is shared with the card-front picker; each passes in its own repaint and
    // upload steps.
    RepaintCloseAndUpload(&GameControl::ChangeCardBack, &ThemeCloud::SaveCardBackData);
}

std::vector<ThemeTile> UICardBack::Tiles() const {
    return ListTiles(itemList, currentSelected, [](const UICardBackItem* item) {
        return std::pair{item->uiLockIconGo, item->uiNewIconGo};
    });
}

} // namespace game
