// The card-front picker.
#include "game/screens/UICardFront.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Sprite.h"
#include "game/control/GameControl.h"
#include "game/screens/Messenger.h"
#include "game/screens/ScreenParts.h"
#include "game/settings/GameSetting.h"
#include "game/settings/SignIn.h"
#include "game/util/GameAdHelper.h"

#include <cstdio>

namespace game {

namespace {
// Builds the card-front picker: one fixed preview per style, a selection frame, and a cover over
// the style that needs a sign-in. Create places everything from the style number and subscribes to
// the sign-in message. Showing the picker and receiving that message both lead to
// OnCardFrontChanged, which sets the cover and the frame from the current state. A tap goes
// through OnStyleClick, which moves the frame, stores the style and has the control repaint.
constexpr float PREVIEW_W = 182, PREVIEW_H = 157; // the previews' 130 x 112 at 1.4
constexpr float PORTRAIT_PITCH = 170, LANDSCAPE_PITCH = 160;
} // namespace

// Styles count from 0 but sprite names from 1, with two digits: style 0 gives "Card-Style-01" and
// style 4 gives "Card-Style-05".
std::string UICardFront::PreviewSprite(int style) {
    char name[32];
    std::snprintf(name, sizeof name, "Card-Style-%02d", style + 1);
    return name;
}

// Portrait is a single centred column. Landscape has two: even styles at -248 and odd ones at 297.
float UICardFront::PreviewX(int layout, int style) {
    if (layout != ScreenLayout::LANDSCAPE) {
        return 0;
    }
    return style % 2 == 1 ? 297.0f : -248.0f;
}

// Portrait steps down by 170 per style, from 360 for style 0 to -320 for style 4. In landscape the
// integer division puts two styles on a row: 0 and 1 at 170, 2 and 3 at 10, and 4 alone at -150.
float UICardFront::PreviewY(int layout, int style) {
    if (layout != ScreenLayout::LANDSCAPE) {
        return 2 * PORTRAIT_PITCH - PORTRAIT_PITCH * static_cast<float>(style) + 20;
    }
    return LANDSCAPE_PITCH - LANDSCAPE_PITCH * static_cast<float>(style / 2) + 10;
}

UICardFront* UICardFront::Create(eng::GameObject* parent, int layout, GameControl* control) {
    PickerLook look = PickerLook::For(layout, "UICardFront", "CARD FRONT");
    look.columns = 0; // five fixed places, no scrolling
    PickerFrame frame = BuildPickerFrame(parent, layout, look);
    auto* self = frame.panel->AddComponent<UICardFront>();
    AdoptPickerFrame(self, frame, control);
    self->layout = layout;
    for (int style = 0; style < STYLE_COUNT; ++style) {
        eng::GameObject* go = frame.box->CreateChild("Style" + std::to_string(style));
        go->localPosition = {PreviewX(layout, style), PreviewY(layout, style), 0};
        auto* preview = go->AddComponent<eng::Sprite>();
        preview->SetSprite(PreviewSprite(style));
        preview->width = PREVIEW_W;
        preview->height = PREVIEW_H;
        preview->depth = 6;
        preview->touchable = true;
        auto* button = go->AddComponent<eng::Button>();
        button->onClick.push_back([self, style] { self->OnStyleClick(style); });
        self->uiCardFrontList[static_cast<std::size_t>(style)] = go;
    }
    // At 206 by 173 and depth 5 the frame is larger than a preview and lies beneath it, so only
    // its border shows.
    self->uiSelect =
        AddFrame(frame.box, "uiSelect", "Select_Frame", {0, 0, 0}, PREVIEW_W + 24, PREVIEW_H + 16, 5);
    // Over the sign-in style: a lock and the sign-in button, while the player is signed out.
    eng::GameObject* login = self->uiCardFrontList[LOGIN_STYLE];
    self->unLockLogin =
        AddFrame(frame.box, "unLockLogin", "Mask", login->localPosition, PREVIEW_W + 16, PREVIEW_H + 8, 9)
            ->gameObject;
    // At depth 9 the cover takes the taps meant for the preview at depth 6, while the sign-in
    // button at depth 11 stays within reach above it.
    self->unLockLogin->GetComponent<eng::Sprite>()->touchable = true;
    eng::GameObject* lock = self->unLockLogin->CreateChild("Lock");
    lock->localPosition = {0, 30, 0};
    auto* lockIcon = lock->AddComponent<eng::Sprite>();
    lockIcon->SetSprite("Icon_Lock");
    lockIcon->width = lockIcon->height = 56;
    lockIcon->depth = 10;
    self->signBtn = AddButton(self->unLockLogin, "signBtn", {0, -36, 0},
                              CaptionButton("Btn_Blue", "SIGN IN", 150, 52, 24), 11);
    self->signBtn->onClick.push_back([self] { self->OnLoginBtn(); });
    self->buttonFields["signBtn"] = self->signBtn;
    self->Listen(); // now: the panel wakes only when first shown
    return self;
}

void UICardFront::OnShow() {
    PlayOpen();
    OnCardFrontChanged();
}

void UICardFront::PlaceSelect(int style) {
    // A stored style outside the range, such as -1, is marked as style 0 instead of indexing past
    // the list. Only the frame is affected; the setting keeps its value.
    if (style < 0 || style >= STYLE_COUNT) {
        style = 0;
    }
    eng::GameObject* preview = uiCardFrontList[static_cast<std::size_t>(style)];
    uiSelect->gameObject->SetActive(true);
    uiSelect->gameObject->localPosition = {PreviewX(layout, style), preview->localPosition.y, 0};
}

void UICardFront::OnStyleClick(int style) {
    // Asks for the sign-in state afresh, because the cover is only as current as the last
    // OnCardFrontChanged. A refused tap returns before anything is stored, logged or repainted.
    if (style == LOGIN_STYLE && !PlayerSignedIn()) {
        return;
    }
    PlaceSelect(style);
    // ChangeCardFront is given no style, so the choice must be in the settings before it is
    // called.
    if (GameSetting* s = GameSetting::Instance()) {
        s->SetCardFront(style);
    }
    GameAdHelper::LogEvent("Card_Front_" + std::to_string(style));
    if (control) {
        control->ChangeCardFront();
    }
}

void UICardFront::OnLoginBtn() {
    GameAdHelper::LogEvent("OpenLogin_CardFront");
    if (control) {
        control->ShowLogin(false);
    }
    // Leaving for the sign-in is an ordinary close, with its repaint and upload.
    OnCloseBtn();
}

void UICardFront::Listen() {
    // The bus outlives the scene: a handler of a picker that is gone does nothing.
    std::weak_ptr<bool> picker = alive;
    // There is no test for showing, so a hidden picker updates its cover and frame as well.
    Messenger::AddListener(Messenger::FB_LOGIN_CHANGE_CARD_FRONT, [this, picker] {
        if (!picker.expired()) {
            OnCardFrontChanged();
        }
    });
}

void UICardFront::OnCardFrontChanged() {
    unLockLogin->SetActive(!PlayerSignedIn());
    // Without settings only the cover is brought up to date, and the frame stays where it was.
    if (GameSetting* s = GameSetting::Instance()) {
        PlaceSelect(s->style);
    }
}

void UICardFront::OnCloseBtn() {
    RepaintCloseAndUpload(&GameControl::ChangeCardFront, &ThemeCloud::SaveCardFrontData);
}

std::vector<ThemeTile> UICardFront::Tiles() const {
    GameSetting* s = GameSetting::Instance();
    std::vector<ThemeTile> out;
    for (int style = 0; style < STYLE_COUNT; ++style) {
        eng::GameObject* go = uiCardFrontList[static_cast<std::size_t>(style)];
        // Reads the cover and not the sign-in state, so the list reports what the picker displays.
        bool locked = style == LOGIN_STYLE && unLockLogin->ActiveSelf();
        out.push_back({PreviewSprite(style), go, s && s->style == style, locked, false});
    }
    return out;
}

} // namespace game
