// The sign-in offer and the new-card-front notice.
#include "game/screens/UI_LoginGetCardFront.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Sprite.h"
#include "game/control/GameControl.h"
#include "game/screens/ScreenParts.h"
#include "game/screens/UICardFront.h"
#include "game/screens/UILoginParts.h"
#include "game/util/GameAdHelper.h"

namespace game {
namespace {
// Builds two dialogs of the same size and look: an offer to sign in for a card-front style, and a
// notice with one button. Create lays the dialog out and wires its buttons; ShowOffer or
// ShowNotice then stores the caller's callback and shows it. OnShow clears the answered flag, and
// the first accepted press sets it, runs the callback and starts closing.
constexpr float W = 600, H = 620;
// Offsets count from the centre of the box: with H = 620 the button row lies at -310 + 72 = -238,
// which is 72 units above the bottom edge.
constexpr float PREVIEW_Y = 80, TEXT_Y = -122, BUTTON_Y = -H / 2 + 72;

// The style's preview on a lit plate, as the card-front picker shows it but larger.
void AddPreview(eng::GameObject* box, float y) {
    AddFrame(box, "uiPreviewPlate", "Panel_Inner", {0, y, 0}, 340, 270, 2);
    eng::Sprite* preview = AddFrame(box, "uiPreview", UICardFront::PreviewSprite(UICardFront::LOGIN_STYLE),
                                    {0, y, 0}, 286, 246, 3);
    preview->type = eng::Sprite::Type::Simple;
}
} // namespace

UI_LoginGetCardFront* UI_LoginGetCardFront::Create(eng::GameObject* parent, GameControl* control) {
    DialogFrame f = BuildDialogFrame(parent, "UI_LoginGetCardFront", LoginDepth::OFFER, W, H, "CARD FRONT");
    auto* self = f.panel->AddComponent<UI_LoginGetCardFront>();
    self->control = control;
    self->uiCloseBtn = AddCloseButton(f.box, {W / 2 - 48, H / 2 - 48, 0}, 4);
    AddPreview(f.box, PREVIEW_Y);
    AddLoginText(f.box, "uiText", "login_offerText", {0, TEXT_Y, 0}, W - 80, 100, 32)->multiLine = true;
    self->uiConfirmBtn =
        AddTextButton(f.box, "uiConfirmBtn", "Btn_Blue", "SIGN IN", {0, BUTTON_Y, 0}, 340, 88, 4);
    AddDialogClips(self, f.box);
    self->uiConfirmBtn->onClick.push_back([self] { self->OnConfirmBtn(); });
    self->uiCloseBtn->onClick.push_back([self] { self->OnCloseBtn(); });
    self->buttonFields = {{"uiConfirmBtn", self->uiConfirmBtn}, {"uiCloseBtn", self->uiCloseBtn}};
    return self;
}

void UI_LoginGetCardFront::ShowOffer(std::function<void()> cb) {
    callback = std::move(cb);
    Show(true, nullptr);
}

void UI_LoginGetCardFront::OnShow() {
    answered = false;
    PlayOpen();
}

bool UI_LoginGetCardFront::Answer() {
    if (!IsShowing() || IsClosing() || answered) {
        return false;
    }
    // Set before the callback runs, so a callback that leads back here is turned away.
    answered = true;
    // Calling a copy keeps the running function alive even if it stores a new callback in this
    // dialog; an empty callback is skipped.
    if (auto cb = callback) {
        cb();
    }
    OnClose();
    return true;
}

void UI_LoginGetCardFront::OnConfirmBtn() {
    if (Answer()) {
        GameAdHelper::LogEvent("LoginOffer_Confirm");
        // Answer has already called OnClose, so the offer is on its way out before the sign-in
        // dialog is asked for; without a control the press is just logged.
        if (control) {
            control->ShowLogin(false);
        }
    }
}

// The callback takes no argument, so it cannot tell the caller whether the offer was confirmed or
// declined.
void UI_LoginGetCardFront::OnCloseBtn() {
    if (Answer()) {
        GameAdHelper::LogEvent("LoginOffer_Close");
    }
}

UI_GetNewCardFront* UI_GetNewCardFront::Create(eng::GameObject* parent) {
    DialogFrame f =
        BuildDialogFrame(parent, "UI_GetNewCardFront", LoginDepth::NEW_CARD_FRONT, W, H, "CARD FRONT");
    auto* self = f.panel->AddComponent<UI_GetNewCardFront>();
    AddPreview(f.box, PREVIEW_Y);
    AddLoginText(f.box, "uiText", "login_newCardFront", {0, TEXT_Y, 0}, W - 80, 100, 32)->multiLine = true;
    self->uiConfirmBtn =
        AddTextButton(f.box, "uiConfirmBtn", "Btn_Green", "OK", {0, BUTTON_Y, 0}, 300, 88, 4);
    AddDialogClips(self, f.box);
    self->uiConfirmBtn->onClick.push_back([self] { self->OnConfirmBtn(); });
    self->buttonFields = {{"uiConfirmBtn", self->uiConfirmBtn}};
    return self;
}

void UI_GetNewCardFront::ShowNotice(std::function<void()> cb) {
    callback = std::move(cb);
    GameAdHelper::LogEvent("NewCardFront_Show");
    Show(true, nullptr);
}

void UI_GetNewCardFront::OnShow() {
    answered = false;
    PlayOpen();
}

void UI_GetNewCardFront::OnConfirmBtn() {
    // The same guard as in Answer; the back key comes here too, so it cannot answer a second time.
    if (!IsShowing() || IsClosing() || answered) {
        return;
    }
    answered = true;
    GameAdHelper::LogEvent("NewCardFront_Confirm");
    if (auto cb = callback) {
        cb();
    }
    OnClose();
}

} // namespace game
