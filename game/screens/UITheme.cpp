// The theme screen and the pickers' shared frame.
#include "game/screens/UITheme.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/res/Resources.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widget.h"
#include "game/control/GameControl.h"
#include "game/screens/Messenger.h"
#include "game/screens/ScreenParts.h"
#include "game/screens/UIBackdrop.h"
#include "game/screens/UICardBack.h"
#include "game/screens/UICardFront.h"
#include "game/settings/DataBackdrop.h"
#include "game/settings/DataManager.h"
#include "game/settings/GameSetting.h"
#include "game/settings/MyPlayerPrefs.h"

#include <algorithm>

namespace game {

// Runs a theme dialog with three preview buttons, and holds the base and builders that its tile
// pickers share. OpenPicker shows a picker together with a callback that redraws the matching
// preview from the current settings. BuildPickerFrame creates a picker's objects and
// AdoptPickerFrame then copies the pointers into the picker, so they are called in that order.
// RepaintCloseAndUpload repaints, closes and then uploads, the upload only when a preference key
// is present. The controller's flags tie the dialog to the game: OnShow sets them and OnCloseBtn
// clears them.
bool ThemeCloud::UploadsAllowed() {
    return MyPlayerPrefs::HasKey("First_Login");
}

void ThemeCloud::SaveBgImageData() {
    DataManager::Instance()->SaveBgImageDataToPlayFab();
}

void ThemeCloud::SaveCardBackData() {
    DataManager::Instance()->SaveCardBackDataToPlayFab();
}

void ThemeCloud::SaveCardFrontData() {
    DataManager::Instance()->SaveCardFrontDataToPlayFab();
}

// --- the pickers' common ground ---

std::vector<eng::GameObject*> UIThemePicker::InShownOrder(std::vector<eng::GameObject*> tiles) {
    // Tiles at (100, 0), (0, -120) and (0, 0) come out as (0, 0), (100, 0), (0, -120). Heights are
    // compared exactly, so tiles of one row must share the same y. The stable sort keeps tiles at
    // the same spot in the order given.
    std::stable_sort(tiles.begin(), tiles.end(), [](eng::GameObject* a, eng::GameObject* b) {
        if (a->localPosition.y != b->localPosition.y) {
            return a->localPosition.y > b->localPosition.y;
        }
        return a->localPosition.x < b->localPosition.x;
    });
    return tiles;
}

bool UIThemePicker::IsOn(const eng::GameObject* go) {
    return go && go->ActiveSelf();
}

// Both operations come from the caller. Without a controller the repaint is skipped, but the
// picker still closes and the upload rule is still asked.
void UIThemePicker::RepaintCloseAndUpload(void (GameControl::*repaint)(), void (*upload)()) {
    if (control) {
        (control->*repaint)();
    }
    OnClose();
    if (ThemeCloud::UploadsAllowed()) {
        upload();
    }
}

void UIThemePicker::AlignSelectParent() {
    // PlaceSelect copies a tile's local position unchanged, which lands on the tile only while
    // both parents sit at the same place. Call this again after the grid object moves.
    if (uiSelectParent && uiGrid) {
        uiSelectParent->localPosition = uiGrid->gameObject->localPosition;
    }
}

void UIThemePicker::PlaceSelect(eng::GameObject* tile) {
    if (!uiSelect) {
        return;
    }
    // The frame is switched off for a null tile and on for any other, so a later call with a tile
    // brings it back.
    uiSelect->gameObject->SetActive(tile != nullptr);
    if (tile) {
        uiSelect->gameObject->localPosition = {tile->localPosition.x, tile->localPosition.y, 0};
    }
}

void UIThemePicker::Reveal(eng::GameObject* tile) {
    if (!uiScrollView || !tile) {
        return;
    }
    eng::GameObject* content = uiScrollView->Content();
    const auto* widget = tile->GetComponent<eng::Widget>();
    if (!content || !widget) {
        return;
    }
    eng::Vec2 c[4];
    widget->WorldCorners(c);
    // The corners are taken from world space into the scroll view's own space, because clipRect is
    // measured there. Only the heights are compared, so this scrolls up and down but not sideways.
    eng::Affine2D toLocal = uiScrollView->gameObject->WorldMatrix().Inverse();
    eng::Vec2 top = toLocal.Apply(c[1]), bottom = toLocal.Apply(c[0]);
    const eng::Rect& view = uiScrollView->clipRect;
    // As a finger would drag it: just far enough that the whole tile shows.
    if (top.y > view.Top()) {
        // With the view's top at 430 and the tile's top at 500, the content goes down by 70. The
        // top is tested first, so a tile that sticks out at both ends is lined up by its top edge.
        content->localPosition.y -= top.y - view.Top();
    } else if (bottom.y < view.Bottom()) {
        content->localPosition.y += view.Bottom() - bottom.y;
    }
}

PickerLook PickerLook::For(int layout, std::string name, std::string titleKey) {
    PickerLook look;
    look.name = std::move(name);
    look.titleKey = std::move(titleKey);
    // Any layout other than LANDSCAPE gets the portrait size. Columns, cells and the selection
    // frame keep their defaults until the caller sets them.
    const bool landscape = layout == ScreenLayout::LANDSCAPE;
    look.width = landscape ? 1180.0f : 680.0f;
    look.height = landscape ? 660.0f : 1060.0f;
    return look;
}

ButtonLook CaptionButton(const std::string& plate, const std::string& captionKey, float width, float height,
                         float fontSize) {
    ButtonLook look;
    look.plate = plate;
    look.captionKey = captionKey;
    look.captionInside = true;
    look.width = width;
    look.height = height;
    look.fontSize = fontSize;
    return look;
}

PickerFrame BuildPickerFrame(eng::GameObject* parent, int layout, const PickerLook& look) {
    PickerFrame f;
    constexpr int PICKER_DEPTH = ScreenDepth::DIALOG + 100; // above the theme screen
    const float w = look.width, h = look.height;
    const DialogFrame dialog = BuildDialogFrame(parent, look.name + ScreenLayout::Suffix(layout),
                                                PICKER_DEPTH, w, h, look.titleKey, w - 160);
    f.panel = dialog.panel;
    f.box = dialog.box;
    f.done = AddButton(f.box, "uiDoneBtn", {0, -h / 2 + 60, 0},
                       CaptionButton("Btn_Green", "DONE", 220, 72, 32), 4);
    // With no columns the frame ends here, and scroll, grid, selectParent and select stay null.
    // PlaceSelect, AlignSelectParent and Reveal check for that.
    if (look.columns <= 0) {
        return f;
    }
    // The area between the title and the done button scrolls; the grid starts at its top.
    const float viewTop = h / 2 - 100, viewBottom = -h / 2 + 110;
    eng::GameObject* scrollGo = f.box->CreateChild("uiScrollView");
    // In a box 1060 high, viewTop is 430 and viewBottom is -420, so the view is 850 high and its
    // centre sits at y 5.
    scrollGo->localPosition = {0, (viewTop + viewBottom) / 2, 0};
    f.scroll = scrollGo->AddComponent<eng::ScrollView>();
    const float vw = w - 40, vh = viewTop - viewBottom;
    f.scroll->width = vw;
    f.scroll->height = vh;
    f.scroll->touchable = true;
    f.scroll->clipping = true;
    // Measured from the view's own centre, so it starts half a width and half a height before it:
    // a 640 by 850 view starts at (-320, -425).
    f.scroll->clipRect = {-vw / 2, -vh / 2, vw, vh};
    f.scroll->depth = PICKER_DEPTH + 1; // a panel's depth orders its group among all groups
    eng::GameObject* content = scrollGo->CreateChild("Content");
    eng::GameObject* gridGo = content->CreateChild("uiGrid");
    // The position is that of the first cell's centre. Six columns of 100 start at x -250 and end
    // at 250, which centres the row; in a view 850 high, cells of 100 start at y 375, with their
    // top edge at 425.
    gridGo->localPosition = {-look.cellWidth * static_cast<float>(look.columns - 1) / 2,
                             vh / 2 - look.cellHeight / 2, 0};
    f.grid = gridGo->AddComponent<eng::Grid>();
    f.grid->cellWidth = look.cellWidth;
    f.grid->cellHeight = look.cellHeight;
    f.grid->maxPerLine = look.columns;
    f.grid->sortByName = true;
    // It shares Content with the grid, so the selection frame scrolls along with the tiles without
    // being a child of the grid.
    f.selectParent = content->CreateChild("uiSelectParent");
    f.select = AddFrame(f.selectParent, "uiSelect", "Select_Frame", {0, 0, 0}, look.selectWidth,
                        look.selectHeight, 8);
    f.select->gameObject->SetActive(false);
    return f;
}

void AdoptPickerFrame(UIThemePicker* picker, const PickerFrame& frame, GameControl* control) {
    picker->control = control;
    picker->uiScrollView = frame.scroll;
    picker->uiGrid = frame.grid;
    picker->uiDoneBtn = frame.done;
    picker->uiSelectParent = frame.selectParent;
    picker->uiSelect = frame.select;
    // OnCloseBtn is virtual, so the tap reaches the concrete picker's own version. Handlers are
    // appended, so adopting a frame twice would make one tap call it twice.
    frame.done->onClick.push_back([picker] { picker->OnCloseBtn(); });
    picker->buttonFields["uiDoneBtn"] = frame.done;
    AddDialogClips(picker, frame.box);
}

// --- the theme screen ---

namespace {
struct PreviewSpot {
    float x, y;
};

eng::Button* AddPreviewButton(eng::GameObject* box, const char* name, const char* captionKey,
                              PreviewSpot at) {
    ButtonLook look;
    look.plate = "Panel_Inner";
    look.captionKey = captionKey;
    look.width = 190;
    look.height = 300;
    look.fontSize = 26;
    eng::Button* button = AddButton(box, name, {at.x, at.y, 0}, look, 3);
    // The caption is found by its Label component among the button's children; children without
    // one are left alone.
    for (const auto& child : button->gameObject->Children()) {
        if (auto* caption = child->GetComponent<eng::Label>()) {
            caption->color = eng::Color::Rgb(0x4A3A22); // dark on the cream box
        }
    }
    return button;
}

// W is the kind of widget that shows the picture: a UITexture for the backdrop, a Sprite for the
// two card previews.
template <class W> W* AddPreviewImage(eng::Button* button, float width, float height) {
    eng::GameObject* go = button->gameObject->CreateChild("Preview");
    W* image = go->AddComponent<W>();
    image->width = width;
    image->height = height;
    image->depth = 5;
    return image;
}
} // namespace

UITheme* UITheme::Create(eng::GameObject* parent, int layout, GameControl* control) {
    const bool landscape = layout == ScreenLayout::LANDSCAPE;
    const float w = landscape ? 900.0f : 660.0f, h = landscape ? 600.0f : 720.0f;
    const DialogFrame f = BuildDialogFrame(parent, std::string("UITheme") + ScreenLayout::Suffix(layout),
                                           ScreenDepth::DIALOG, w, h, "THEME", w - 160);
    eng::GameObject* box = f.box;
    auto* self = f.panel->AddComponent<UITheme>();
    self->control = control;
    // The buttons are 190 wide. In portrait they stand 210 apart, which leaves 20 between them,
    // and the outer edges at 305 fit the box's half width of 330; in landscape the edges reach 375
    // of 450.
    const float gap = landscape ? 280.0f : 210.0f, y = 20;
    self->uiBackdropBtn = AddPreviewButton(box, "uiBackdropBtn", "BACKDROP", {-gap, y});
    self->uiCardBackBtn = AddPreviewButton(box, "uiCardBackBtn", "CARD BACK", {0, y});
    self->uiCardFrontBtn = AddPreviewButton(box, "uiCardFrontBtn", "CARD FRONT", {gap, y});
    self->uiBackdropTexture = AddPreviewImage<eng::UITexture>(self->uiBackdropBtn, 150, 267);
    self->uiCardBackSprite = AddPreviewImage<eng::Sprite>(self->uiCardBackBtn, 125, 177);
    self->uiCardFrontSprite = AddPreviewImage<eng::Sprite>(self->uiCardFrontBtn, 174, 150);
    self->uiConfirm =
        AddButton(box, "uiConfirm", {0, -h / 2 + 60, 0}, CaptionButton("Btn_Green", "DONE", 220, 72, 32), 4);
    AddDialogClips(self, box);

    // From here on a notice can call SetCardFront even while the screen is hidden, so
    // uiCardFrontSprite has to be set before this call.
    self->Listen(); // now: the panel wakes only when first shown
    // OnThemeMessage, OpenPicker and OnEscapeKeyDown use the pickers without a null check, so all
    // three must exist before the screen is shown.
    self->uiBackdrop = UIBackdrop::Create(parent, layout, control);
    self->uiCardBack = UICardBack::Create(parent, layout, control);
    self->uiCardFront = UICardFront::Create(parent, layout, control);
    self->uiConfirm->onClick.push_back([self] { self->OnCloseBtn(); });
    self->uiBackdropBtn->onClick.push_back([self] { self->OpenPicker(BACKDROP); });
    self->uiCardBackBtn->onClick.push_back([self] { self->OpenPicker(CARD_BACK); });
    self->uiCardFrontBtn->onClick.push_back([self] { self->OpenPicker(CARD_FRONT); });
    self->buttonFields = {{"uiConfirm", self->uiConfirm},
                          {"uiBackdropBtn", self->uiBackdropBtn},
                          {"uiCardBackBtn", self->uiCardBackBtn},
                          {"uiCardFrontBtn", self->uiCardFrontBtn}};
    self->labelFields["uiTitle"] = f.title;
    return self;
}

void UITheme::Listen() {
    // The bus outlives the scene: a handler of a screen that is gone (and its token with it) does nothing.
    std::weak_ptr<bool> screen = alive;
    Messenger::AddListener(Messenger::SHOW_FINISH_INVITE_MESSAGE, [this, screen] {
        if (!screen.expired()) {
            OnThemeMessage();
        }
    });
    // UI_LoginDataUse broadcasts this when the player takes the cloud data. The preview is redrawn
    // whether or not the screen is showing, while OnThemeMessage ignores its notice on a hidden
    // screen.
    Messenger::AddListener(Messenger::FB_LOGIN_CHANGE_CARD_FRONT, [this, screen] {
        if (!screen.expired()) {
            SetCardFront();
        }
    });
}

void UITheme::OnThemeMessage() {
    if (!IsShowing()) {
        return;
    }
    // A picker that is not showing is left alone.
    if (uiCardBack->IsShowing()) {
        uiCardBack->RefreshCardBack();
    }
    if (uiBackdrop->IsShowing()) {
        uiBackdrop->RefreshBackdrop();
    }
}

void UITheme::OnShow() {
    PlayOpen();
    // The previews are read from the settings at each opening, so a change made while the screen
    // was closed is picked up.
    SetCardBack();
    SetBackdrop();
    SetCardFront();
    if (control) {
        control->isThemeUI = true;
        // UITop does not count time while isPause is set, so the game's clock stands still behind
        // the dialog.
        control->isPause = true;
    }
}

void UITheme::SetCardBack() {
    if (GameSetting* s = GameSetting::Instance()) {
        uiCardBackSprite->SetSprite(s->cardback);
    }
}

void UITheme::SetBackdrop() {
    GameSetting* s = GameSetting::Instance();
    DataBackdrop* catalogue = DataBackdrop::Instance();
    if (!s || !catalogue) {
        return;
    }
    // A built-in picture is set by its path, FOLDER followed by the name in the settings. Any
    // other name has to go through Thumbnail, which may have no valid image to give.
    if (catalogue->IsInResource(s->backdrop)) {
        uiBackdropTexture->SetTexture(DataBackdrop::FOLDER + s->backdrop);
        return;
    }
    // A picture of the data folder shows when it loads; anything else keeps the last preview.
    eng::TextureInfo image = catalogue->Thumbnail(s->backdrop);
    if (image.Valid()) {
        uiBackdropTexture->SetTextureInfo(image);
    }
}

void UITheme::SetCardFront() {
    if (GameSetting* s = GameSetting::Instance()) {
        // PreviewSprite is static, so this works before the card-front picker has been created.
        uiCardFrontSprite->SetSprite(UICardFront::PreviewSprite(s->style));
    }
}

UIThemePicker* UITheme::PickerAt(Picker which) const {
    switch (which) {
    case BACKDROP:
        return uiBackdrop;
    case CARD_BACK:
        return uiCardBack;
    case CARD_FRONT:
        return uiCardFront;
    }
    // Reached only by a value outside the enum. OpenPicker uses the result unchecked, so it must
    // be given one of the three named values.
    return nullptr;
}

void UITheme::OpenPicker(Picker which) {
    auto refresh = which == BACKDROP    ? &UITheme::SetBackdrop
                   : which == CARD_BACK ? &UITheme::SetCardBack
                                        : &UITheme::SetCardFront;
    // The callback holds its own copy of refresh, since the local variable is gone by the time the
    // picker closes.
    PickerAt(which)->Show(true, [this, refresh] { (this->*refresh)(); });
}

void UITheme::OnCloseBtn() {
    OnClose();
    // The flags are cleared as soon as OnClose returns, and play is no longer paused from then on.
    if (control) {
        control->isThemeUI = false;
        control->isPause = false;
    }
}

void UITheme::OnEscapeKeyDown() {
    for (Picker p : {BACKDROP, CARD_BACK, CARD_FRONT}) {
        if (UIThemePicker* picker = PickerAt(p); picker->IsShowing()) {
            // This leads to the picker's own OnCloseBtn. The return after it keeps one key press
            // from closing the screen as well.
            picker->OnEscapeKeyDown();
            return;
        }
    }
    OnCloseBtn();
}

} // namespace game
