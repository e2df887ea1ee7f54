// The language list.
#include "game/screens/UISelectLanguage.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/res/Localization.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Sprite.h"
#include "game/control/GameControl.h"
#include "game/screens/UILanguageItem.h"
#include "game/screens/UIOption.h"
#include "game/screens/UITheme.h"
#include "game/settings/GameSetting.h"

#include <algorithm>

namespace game {

// Shows the known languages as a grid of items and applies the picked one on confirm. Create
// builds one item per language and sends its tap to OnLanguageItemSelect; OnShow preselects the
// current language. Both go through SetSelect, which only records the pick and moves the
// highlight. OnConfirmBtn then stores the language and hands over to the options screen.
UISelectLanguage* UISelectLanguage::Create(eng::GameObject* parent, int layout, GameControl* control) {
    const bool landscape = layout == ScreenLayout::LANDSCAPE;
    PickerLook look = PickerLook::For(layout, "UISelectLanguage", "LANGUAGE");
    look.columns = landscape ? 3 : 2;
    look.cellWidth = landscape ? 376 : 316;
    look.cellHeight = landscape ? 88 : 104;
    // Four units smaller than the cell on each side: 368 by 80 in landscape, 308 by 96 in
    // portrait.
    look.selectWidth = look.cellWidth - 8;
    look.selectHeight = look.cellHeight - 8;
    const PickerFrame f = BuildPickerFrame(parent, layout, look);
    auto* self = f.panel->AddComponent<UISelectLanguage>();
    self->control = control;
    self->uiOrientation = landscape ? 1 : 0;
    self->uiTable = f.grid;
    self->uiScrollview = f.scroll;
    self->uiSelectParentView = f.selectParent;
    self->uiSelectView = f.select;
    self->uiConfirmBtn = f.done;
    self->uiConfirmBtn->onClick.push_back([self] { self->OnConfirmBtn(); });
    self->buttonFields["uiConfirmBtn"] = f.done;
    AddDialogClips(self, f.box);

    eng::Engine* engine = eng::Engine::Current();
    if (engine && engine->GetServices().localization) {
        const std::vector<std::string>& languages = engine->Loc().KnownLanguages();
        // The index goes into the item's name padded to two digits, because in a sort by text
        // "Item2" would come after "Item10". A language without an item leaves a gap in the
        // numbers but not in the order.
        for (std::size_t i = 0; i < languages.size(); ++i) {
            UILanguageItem* item =
                UILanguageItem::Create(f.grid->gameObject, languages[i], self->uiOrientation);
            if (!item) {
                continue;
            }
            // The grid sorts by name: the table's order.
            item->gameObject->name = "Item" + std::string(i < 10 ? "0" : "") + std::to_string(i);
            eng::GameObject* row = item->gameObject;
            item->button->onClick.push_back([self, row] { self->OnLanguageItemSelect(row); });
            self->buttonFields["item_" + languages[i]] = item->button;
            self->objectFields["mark_" + languages[i]] = item->uiSelectedGo;
            self->itemList.push_back(item);
        }
    }
    // Runs once all items have their names, since the names decide the places.
    f.grid->Reposition();
    f.scroll->ResetPosition();
    return self;
}

void UISelectLanguage::OnShow() {
    PlayOpen();
    if (uiSelectParentView && uiTable) {
        // With its parent at the grid's position, the highlight can take over an item's local
        // position unchanged.
        uiSelectParentView->localPosition = uiTable->gameObject->localPosition;
    }
    if (!GetEngine().GetServices().localization) {
        return;
    }
    const std::string& current = GetEngine().Loc().CurrentLanguage();
    UILanguageItem* match = nullptr;
    for (UILanguageItem* item : itemList) {
        if (item->countryName() == current) {
            match = item;
        }
    }
    // Without a match the earlier pick stays.
    if (match) {
        SetSelect(match);
    }
}

void UISelectLanguage::SetSelect(UILanguageItem* item) {
    currentLanguage = item->countryName();
    // The old mark goes first, so picking the same item again still ends with it marked.
    if (selectedItem) {
        selectedItem->ShowSelected(false);
    }
    selectedItem = item;
    item->ShowSelected(true);
    if (uiSelectView) {
        uiSelectView->gameObject->SetActive(true);
        uiSelectView->gameObject->localPosition = {item->gameObject->localPosition.x,
                                                   item->gameObject->localPosition.y, 0};
    }
}

void UISelectLanguage::OnLanguageItemSelect(eng::GameObject* go) {
    for (UILanguageItem* item : itemList) {
        if (item->gameObject == go) {
            SetSelect(item);
        }
    }
}

void UISelectLanguage::OnConfirmBtn() {
    eng::Localization* loc = GetEngine().GetServices().localization;
    // A named empty list lets the reference below bind without a copy. With no localization
    // isKnown is then false, so loc is not used while null.
    const std::vector<std::string> none;
    const std::vector<std::string>& known = loc ? loc->KnownLanguages() : none;
    const bool isKnown = std::find(known.begin(), known.end(), currentLanguage) != known.end();
    GameSetting* settings = GameSetting::Instance();
    if (isKnown && settings && (settings->language.empty() || settings->language != currentLanguage)) {
        settings->SetLanguage(currentLanguage);
        loc->SetLanguage(currentLanguage);
    }
    OnClose();
    if (uiOption) {
        // The new language is current by now, so the options screen shows its flag and name.
        uiOption->Show(true, [] {});
    } else if (control) {
        // With no options screen to return to, the flags are cleared here.
        control->isPause = false;
        control->isSettingUI = false;
    }
}

} // namespace game
