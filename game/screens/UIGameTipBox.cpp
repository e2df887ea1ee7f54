// The game menu.
#include "game/screens/UIGameTipBox.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widget.h"
#include "game/control/GameControl.h"
#include "game/daily/DataDaily.h"
#include "game/screens/ScreenParts.h"
#include "game/screens/SoundManager.h"
#include "game/screens/UIBottom.h"
#include "game/util/GameAdHelper.h"

namespace game {

// Builds a column of six buttons over a dimmed area, where each button does its work and then
// closes the menu. Closing takes time: Show(false) starts the Close routine, which hides the
// object after CLOSE_SECONDS, and a Show(true) in between cancels it. New game, restart, cancel
// and a tap outside also lift the pause through CloseAndResume, while the statistics and daily
// buttons leave it as it is. OnShow sets the area's edges, the restart button and the daily mark
// afresh. The bottom pointer is set by the owner after Create.
UIGameTipBox* UIGameTipBox::Create(eng::GameObject* parent, int layout, GameControl* control) {
    bool landscape = layout == ScreenLayout::LANDSCAPE;
    eng::Panel* panel = AddScreenPanel(parent, std::string("UIGameTipBox") + ScreenLayout::Suffix(layout),
                                       ScreenDepth::GAME_MENU);
    eng::GameObject* go = panel->gameObject;
    auto* self = go->AddComponent<UIGameTipBox>();
    self->control = control;

    // The area around the menu, up to the bottom bar: a tap there closes the menu, while the bar's
    // own buttons stay within reach.
    eng::GameObject* bgGo = go->CreateChild("uiBackground");
    auto* bg = bgGo->AddComponent<eng::Sprite>();
    bg->SetSprite("Mask");
    bg->type = eng::Sprite::Type::Sliced;
    bg->color = eng::Color::Rgb(0xffffff, 0.4f);
    bg->touchable = true;
    bg->anchors.enabled = true;
    bg->anchors.target = parent;
    self->landscape = landscape;
    self->backgroundSprite = bg;
    self->uiBackground = bgGo->AddComponent<eng::Button>();
    self->uiBackground->pressedScale = 1;
    self->uiBackground->onClick.push_back([self] { self->OnBackgroundBtn(); });
    // Landscape: the bar's column leaves the table a corner above it, which is part of the area.
    eng::GameObject* cornerGo = go->CreateChild("uiBackgroundCorner", landscape);
    self->cornerSprite = cornerGo->AddComponent<eng::Sprite>();
    self->cornerSprite->SetSprite("Mask");
    self->cornerSprite->type = eng::Sprite::Type::Sliced;
    self->cornerSprite->color = bg->color;
    self->cornerSprite->touchable = true;
    self->cornerSprite->anchors.enabled = true;
    self->cornerSprite->anchors.target = parent;
    auto* corner = cornerGo->AddComponent<eng::Button>();
    corner->pressedScale = 1;
    corner->onClick.push_back([self] { self->OnBackgroundBtn(); });

    constexpr float W = 520;
    const float ROW = landscape ? 92.0f : 104.0f;
    eng::Vec3 at =
        landscape ? eng::Vec3{0, 0, 0} : eng::Vec3{0, -640 + UIBottom::PORTRAIT_BAR_HEIGHT + 390, 0};
    // In portrait the frame is 7 * 104 - 20 = 708 high, half of it 354. Its centre lies 390 above
    // -640 + PORTRAIT_BAR_HEIGHT, which leaves a gap of 36 between that height and the frame's
    // lower edge.
    eng::Sprite* frame = AddFrame(go, "Box", "Dialog_Frame", at, W, 7 * ROW - 20, 1);
    eng::GameObject* box = frame->gameObject;
    self->uiAnimation = box->AddComponent<eng::Animation>();
    AddBoxClips(self->uiAnimation, OPEN_ANI, CLOSE_ANI, 0.2f);

    // One entry makes one button: field is both the object's name and its key in buttonFields, and
    // out is the member that receives it. Another row also needs a taller frame and a higher
    // starting y.
    struct Row {
        const char* field;
        const char* key;
        const char* plate;
        const char* icon;
        eng::Button** out;
        void (UIGameTipBox::*handler)();
    } rows[] = {
        {"uiNewGameBtn", "NEW GAME", "Btn_Green", "Icon_NewGame", &self->uiNewGameBtn,
         &UIGameTipBox::OnNewGameBtn},
        {"uiRestartBtn", "RESTART", "Btn_Blue", "Icon_Restart", &self->uiRestartBtn,
         &UIGameTipBox::OnRestartBtn},
        {"uiStatsBtn", "STATISTICS", "Btn_Blue", "Icon_Stats", &self->uiStatsBtn, &UIGameTipBox::OnStatsBtn},
        {"uiScoreBtn", "DAILY CHALLENGE", "Btn_Orange", "Icon_Daily", &self->uiScoreBtn,
         &UIGameTipBox::OnScoreBtn},
        {"uiDaily7Btn", "7 DAY SCORES", "Btn_Orange", "Icon_Trophy", &self->uiDaily7Btn,
         &UIGameTipBox::OnDaily7Btn},
        {"uiCancelBtn", "CANCEL", "Btn_Grey", "", &self->uiCancelBtn, &UIGameTipBox::OnCancelBtn},
    };
    // Six rows centred on the frame: in portrait they run from 2.5 * 104 = 260 down to -260.
    float y = 2.5f * ROW;
    for (const Row& r : rows) {
        ButtonLook look;
        look.plate = r.plate;
        look.captionKey = r.key;
        look.captionInside = true;
        look.width = W - 80;
        look.height = ROW - 16;
        look.fontSize = 34;
        eng::Button* b = AddButton(box, r.field, {0, y, 0}, look, 2);
        if (*r.icon) {
            eng::Sprite* icon =
                AddFrame(b->gameObject, "Icon", r.icon, {-look.width / 2 + 44, 0, 0}, 52, 52, 5);
            icon->type = eng::Sprite::Type::Simple;
            // The caption keeps clear of the icon.
            if (eng::GameObject* caption = b->gameObject->Find("Label")) {
                caption->localPosition.x = 30;
                caption->GetComponent<eng::Label>()->width = look.width - 140;
            }
        }
        // Copied out because rows ends with Create; a handler that captured r would point to a
        // dead entry when the button is tapped.
        auto handler = r.handler;
        b->onClick.push_back([self, handler] { (self->*handler)(); });
        *r.out = b;
        self->buttonFields[r.field] = b;
        y -= ROW;
    }
    self->restartPlate = self->uiRestartBtn->gameObject->GetComponent<eng::Sprite>();
    self->buttonFields["uiBackground"] = self->uiBackground;
    self->buttonFields["uiBackgroundCorner"] = corner;
    // The reminder of an unplayed daily challenge: a red dot on the daily button.
    eng::Sprite* red = AddFrame(self->uiScoreBtn->gameObject, "Red", "White",
                                {(W - 80) / 2 - 16, (ROW - 16) / 2 - 12, 0}, 24, 24, 6);
    red->color = eng::Color::Rgb(0xe53935);
    self->Red = red->gameObject;
    self->Red->SetActive(false);
    return self;
}

bool UIGameTipBox::RestartEnabled() const {
    return uiRestartBtn->Enabled();
}

// Changes the button's state and its look together. RestartEnabled reads the button itself, so no
// second flag can drift from it.
void UIGameTipBox::SetRestartEnabled(bool enabled) {
    uiRestartBtn->SetEnabled(enabled);
    if (restartPlate) {
        restartPlate->SetSprite(enabled ? "Btn_Blue" : "Btn_Grey");
        restartPlate->color = enabled ? eng::Color::White() : eng::Color::Rgb(0xffffff, 0.6f);
    }
}

void UIGameTipBox::OnShow() {
    // The bar's side in landscape follows the hand the player chose.
    auto& a = backgroundSprite->anchors;
    // Both sides are reset first because landscape moves only one of them; after a change of hand
    // the old side would otherwise keep its inset.
    a.left = {0, 0};
    a.right = {1, 0};
    a.bottom = {0, 0};
    if (!landscape) {
        a.bottom = {0, UIBottom::PORTRAIT_BAR_HEIGHT};
    } else {
        // Left-handed, the area starts LANDSCAPE_BAR_WIDTH from the left edge, and the corner
        // fills that strip from LANDSCAPE_BAR_HEIGHT up to the top. Right-handed it is the mirror
        // image.
        bool left = UIBottom::LeftHanded();
        (left ? a.left : a.right) = left ? eng::AnchorEdge{0, UIBottom::LANDSCAPE_BAR_WIDTH}
                                         : eng::AnchorEdge{1, -UIBottom::LANDSCAPE_BAR_WIDTH};
        auto& c = cornerSprite->anchors;
        c.left = left ? eng::AnchorEdge{0, 0} : eng::AnchorEdge{1, -UIBottom::LANDSCAPE_BAR_WIDTH};
        c.right = left ? eng::AnchorEdge{0, UIBottom::LANDSCAPE_BAR_WIDTH} : eng::AnchorEdge{1, 0};
        c.bottom = {0, UIBottom::LANDSCAPE_BAR_HEIGHT};
        c.top = {1, 0};
    }
    // The same condition that OnRestartBtn tests, so the button looks dead exactly when a tap
    // would be refused at that moment.
    SetRestartEnabled(control && !control->isWin && !control->gameInit);
    // The mark stays until today's daily challenge has been won.
    CalendarDate today = CalendarDate::Today();
    DataDaily* daily = DataDaily::Instance();
    // A score of zero or less counts as not won. Without a DataDaily the mark stays off.
    Red->SetActive(daily && daily->GetScore(today.year, today.month, today.day) <= 0);
}

// Show(false) returns with the menu still on screen, and a second one during the close is ignored,
// so the clip and its sound do not start twice. Code that needs to know whether the menu is really
// open must ask IsClosing as well.
void UIGameTipBox::Show(bool show) {
    if (!show) {
        if (IsShowing() && !closing) {
            closing = true;
            closeRoutine = StartRoutine(Close());
        }
        return;
    }
    // The old close has to be stopped, or its end would hide the menu that has just been opened
    // again.
    if (closing) {
        StopRoutine(closeRoutine);
        closing = false;
    }
    UIBase::Show(true);
    uiAnimation->Play(OPEN_ANI);
}

eng::Routine UIGameTipBox::Close() {
    uiAnimation->Play(CLOSE_ANI);
    if (SoundManager* sm = SoundManager::Instance()) {
        sm->PlaySound("main_menu_slide_out-wav");
    }
    co_await eng::Seconds(CLOSE_SECONDS);
    closing = false;
    gameObject->SetActive(false);
}

// The pause is lifted at once, while the closing clip is still playing.
void UIGameTipBox::CloseAndResume() {
    Show(false);
    if (control) {
        control->isPause = false;
    }
}

void UIGameTipBox::OnNewGameBtn() {
    GameAdHelper::LogEvent("Interstitial_NewGame");
    if (control) {
        control->StartNewGame(false);
    }
    GameAdHelper::LogEvent("Game_New");
    CloseAndResume();
}

// Tests the game's state itself because the keyboard shortcut calls it without the button, perhaps
// with the menu closed. A refusal leaves the menu as it is and the pause untouched.
void UIGameTipBox::OnRestartBtn() {
    if (!control || control->isWin || control->gameInit) {
        return;
    }
    GameAdHelper::LogEvent("Interstitial_Restart");
    control->RestartGame();
    CloseAndResume();
}

// The new screen is opened before the menu starts to close, and isPause is not cleared here,
// unlike in CloseAndResume.
void UIGameTipBox::OnStatsBtn() {
    if (bottom) {
        bottom->ShowStatistics();
    }
    Show(false);
}

void UIGameTipBox::OnScoreBtn() {
    if (bottom) {
        bottom->ShowDailyDialog();
    }
    Show(false);
}

// The daily dialog is opened first and the seven-day screen after it, by the same bar calls that
// the separate buttons use.
void UIGameTipBox::OnDaily7Btn() {
    if (bottom) {
        bottom->ShowDailyDialog();
        bottom->On7DayClick();
    }
    Show(false);
}

void UIGameTipBox::OnCancelBtn() {
    CloseAndResume();
}

void UIGameTipBox::OnBackgroundBtn() {
    CloseAndResume();
}

} // namespace game
