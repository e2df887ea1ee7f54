// The bottom bar.
#include "game/screens/UIBottom.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Tween.h"
#include "engine/ui/Widget.h"
#include "game/control/GameControl.h"
#include "game/daily/UIDaily.h"
#include "game/screens/Messenger.h"
#include "game/screens/ScreenParts.h"
#include "game/screens/SoundManager.h"
#include "game/screens/UIGameTipBox.h"
#include "game/settings/GameSetting.h"

#include <initializer_list>

namespace game {

// Builds the bottom bar for one layout and routes its taps to dialogs and to the game control.
// Create makes the strip, the buttons and the tweens and fills a position table for each hand;
// SetLayout, run by OnShow, picks the table and places the strip. The five buttons' handlers first
// ask Refused, which reads the control's flags, and only then open a screen or call the control.
// Create leaves the dialog pointers null: uiGameTipBox must be set before options, theme or game
// is tapped, since those handlers use it directly.
UIBottom* UIBottom::Create(eng::GameObject* parent, int layout, GameControl* control) {
    bool landscape = layout == ScreenLayout::LANDSCAPE;
    eng::Panel* panel =
        AddScreenPanel(parent, std::string("UIBottom") + ScreenLayout::Suffix(layout), ScreenDepth::BARS);
    eng::GameObject* go = panel->gameObject;
    auto* self = go->AddComponent<UIBottom>();
    self->control = control;

    // The bar's strip: along the bottom in portrait, down the right side in landscape (the left when
    // left-handed, see SetLayout).
    eng::GameObject* strip = go->CreateChild("uiBackGroundGo");
    auto* plate = strip->AddComponent<eng::Sprite>();
    plate->SetSprite("Bar_Bottom");
    plate->type = eng::Sprite::Type::Sliced;
    plate->anchors.enabled = true;
    plate->anchors.target = parent;
    plate->touchable = true; // taps on the strip reach ShowMenu, not the table
    strip->AddComponent<eng::Button>()->onClick.push_back([self] { self->ShowMenu(); });
    self->uiBackGroundGo = strip;

    self->buttonsGo = go->CreateChild("Buttons");
    self->uiTween = self->buttonsGo->AddComponent<eng::TweenPosition>();
    self->uiTween->duration = 0.3f;
    // Off until CollapseMenu plays it. The ends of the slide are set there too, because they
    // depend on the hand in use.
    self->uiTween->SetEnabled(false);
    self->uiUpDownBtn = go->CreateChild("uiUpDownBtn");
    self->uiUpDownAni = self->uiUpDownBtn->AddComponent<eng::TweenRotation>();
    self->uiUpDownAni->to = 180;
    self->uiUpDownAni->duration = 0.3f;
    self->uiUpDownAni->SetEnabled(false);
    self->uiTweenUpdownBtn = self->uiUpDownBtn->AddComponent<eng::TweenPosition>();
    self->uiTweenUpdownBtn->duration = 0.3f;
    self->uiTweenUpdownBtn->SetEnabled(false);

    // The row order is also the index into leftContainer and rightContainer, and SetLayout lists
    // the buttons in the same order. Reordering one of them alone would swap places on the next
    // show.
    struct Entry {
        const char* field;
        const char* icon;
        const char* key;
        eng::Button** out;
        void (UIBottom::*handler)();
    } entries[] = {
        {"uiOptionBtn", "Icon_Options", "OPTIONS", &self->uiOptionBtn, &UIBottom::OnOptionClick},
        {"uiRankBtn", "Icon_Theme", "THEME", &self->uiRankBtn, &UIBottom::OnThemeClick},
        {"uiGameBtn", "Icon_Menu", "GAME", &self->uiGameBtn, &UIBottom::OnGameClick},
        {"uiHintBtn", "Icon_Hint", "HINT", &self->uiHintBtn, &UIBottom::OnHintClick},
        {"uiUndoBtn", "Icon_Undo", "UNDO", &self->uiUndoBtn, &UIBottom::OnUndoClick},
    };
    // In landscape the buttons sit on a column widget that follows the strip to the screen's edge.
    self->column = self->buttonsGo->CreateChild("uiColumn")->AddComponent<eng::Widget>();
    self->column->anchors.enabled = landscape;
    self->column->anchors.target = parent;
    constexpr float PITCH_P = 140, PITCH_L = 92, LANDSCAPE_RAISE = 12;
    const float buttonSize = landscape ? 60 : 88;
    self->landscape = landscape;
    for (int i = 0; i < 5; ++i) {
        // Centres the five on the third button: k runs from -2 to 2, which gives x from -280 to
        // 280 in portrait and y from 196 down to -172 in landscape.
        float k = static_cast<float>(i - 2);
        if (landscape) {
            // Both tables are equal in landscape, since only the strip and its column change sides
            // there.
            self->leftContainer.push_back({0, -k * PITCH_L + LANDSCAPE_RAISE, 0});
            self->rightContainer.push_back({0, -k * PITCH_L + LANDSCAPE_RAISE, 0});
        } else {
            // Works out as -640 + 75 + 16 = -549. The hands differ only in the sign of x, so
            // options sits at -280 for the right hand and at 280 for the left.
            float y = -640 + PORTRAIT_BAR_HEIGHT / 2 + 16;
            self->leftContainer.push_back({k * PITCH_P, y, 0});
            self->rightContainer.push_back({-k * PITCH_P, y, 0});
        }
    }
    for (int i = 0; i < 5; ++i) {
        const Entry& e = entries[i];
        ButtonLook look;
        look.icon = e.icon;
        look.captionKey = e.key;
        look.width = look.height = buttonSize;
        look.iconSize = landscape ? 36 : 52;
        look.fontSize = landscape ? 18 : 24;
        eng::Button* b = AddButton(landscape ? self->column->gameObject : self->buttonsGo, e.field,
                                   self->leftContainer[static_cast<std::size_t>(i)], look, 2);
        // Copied because e refers to the local table, which is gone by the time a tap calls the
        // lambda.
        auto handler = e.handler;
        b->onClick.push_back([self, handler] { (self->*handler)(); });
        *e.out = b;
        self->buttonFields[e.field] = b;
    }
    // The new-game highlight: a pulsing light ring on the game button while no game is on the table.
    eng::Sprite* ring = AddFrame(self->uiGameBtn->gameObject, "Flashing", "Btn_Round_Light", {0, 0, 0},
                                 buttonSize + 8, buttonSize + 8, 1);
    ring->type = eng::Sprite::Type::Simple;
    ring->color = eng::Color::Rgb(0xffd54f, 0.9f);
    self->flashingGo = ring->gameObject;
    self->uiTweenFlashing = self->flashingGo->AddComponent<eng::TweenAlpha>();
    self->uiTweenFlashing->from = 0.9f;
    self->uiTweenFlashing->to = 0.15f;
    self->uiTweenFlashing->duration = 0.6f;
    self->uiTweenFlashing->style = eng::Tween::Style::PingPong;
    self->flashingGo->SetActive(false);
    self->ListenDailyRewards();
    return self;
}

void UIBottom::ListenDailyRewards() {
    // The bus outlives the scene: a handler of a bar that is gone (and its token with it) does nothing.
    std::weak_ptr<bool> bar = alive;
    Messenger::AddListener(Messenger::SHOW_DAILY_WIN_CROWN_ANI_MESSAGE,
                           [this, bar](CalendarDate dt, bool top) {
                               // The expiry test must come first, since IsShowing already uses the
                               // bar. A living but hidden bar ignores the message, so the reward
                               // does not play on a calendar that is not in use.
                               if (bar.expired() || !IsShowing()) {
                                   return;
                               }
                               // The cast gives null both for an unset uiDaily and for a dialog of
                               // another type; the message is then dropped.
                               if (auto* daily = dynamic_cast<UIDaily*>(uiDaily)) {
                                   daily->ShowUIDailyWinCrownAni(dt, top, [] {});
                               }
                           });
    Messenger::AddListener(Messenger::SHOW_DAILY_WIN_MEDAL_ANI_MESSAGE, [this, bar](int days) {
        if (bar.expired() || !IsShowing()) {
            return;
        }
        if (auto* daily = dynamic_cast<UIDaily*>(uiDaily)) {
            daily->ShowUIDailyWinMedalAni(days, [] {});
        }
    });
}

// Without settings the bar is right-handed.
bool UIBottom::LeftHanded() {
    GameSetting* settings = GameSetting::Instance();
    return settings && settings->leftHanded == 1;
}

// Works from the control's flags alone. The options, theme and statistics cases leave out their
// own screen's flag: with only isThemeUI set, theme is allowed and the other five actions are
// refused. Only the game case looks at autoPlaying; for the screens opened through ShowDialog that
// test is made there.
bool UIBottom::Refused(BottomAction action, const GameControl* gc) {
    if (!gc) {
        return true;
    }
    bool others = gc->isDailUI || gc->isGameEndUI;
    switch (action) {
    case BottomAction::option:
        return others || gc->isThemeUI || gc->isStatisticsUI;
    case BottomAction::theme:
        return others || gc->isSettingUI || gc->isStatisticsUI;
    case BottomAction::game:
        return others || gc->autoPlaying || gc->isSettingUI || gc->isThemeUI || gc->isStatisticsUI;
    case BottomAction::hint:
    case BottomAction::undo:
        return others || gc->isSettingUI || gc->isThemeUI || gc->isStatisticsUI;
    case BottomAction::statistics:
        return others || gc->isSettingUI || gc->isThemeUI;
    }
    return true;
}

void UIBottom::SetLayout() {
    bool left = LeftHanded();
    const auto& places = left ? rightContainer : leftContainer;
    eng::Button* buttons[] = {uiOptionBtn, uiRankBtn, uiGameBtn, uiHintBtn, uiUndoBtn};
    for (std::size_t i = 0; i < 5 && i < places.size(); ++i) {
        buttons[i]->gameObject->localPosition = places[i];
    }
    auto& a = uiBackGroundGo->GetComponent<eng::Sprite>()->anchors;
    // Portrait uses the same full-width strip for both hands. It can return before the column is
    // placed, as the column's anchors are enabled in landscape only.
    if (!landscape) {
        a.left = {0, 0};
        a.right = {1, 0};
        a.bottom = {0, 0};
        a.top = {0, PORTRAIT_BAR_HEIGHT};
        return;
    }
    // An edge is a fraction of the target plus an offset. Right-handed, the strip runs from {1,
    // -116} to {1, 0}, a band 116 wide on the right edge; left-handed, from {0, 0} to {0, 116} on
    // the left.
    a.left = left ? eng::AnchorEdge{0, 0} : eng::AnchorEdge{1, -LANDSCAPE_BAR_WIDTH};
    a.right = left ? eng::AnchorEdge{0, LANDSCAPE_BAR_WIDTH} : eng::AnchorEdge{1, 0};
    a.bottom = {0, 0};
    a.top = {0, LANDSCAPE_BAR_HEIGHT};
    // The column takes the same four edges, so the buttons on it change sides together with the
    // strip.
    column->anchors.left = a.left;
    column->anchors.right = a.right;
    column->anchors.bottom = a.bottom;
    column->anchors.top = a.top;
}

void UIBottom::CollapseMenu(bool collapse) {
    // Collapsed, the buttons slide off the screen's edge and the arrow turns over.
    eng::Vec3 out = landscape ? eng::Vec3{LeftHanded() ? -LANDSCAPE_BAR_WIDTH : LANDSCAPE_BAR_WIDTH, 0, 0}
                              : eng::Vec3{0, -PORTRAIT_BAR_HEIGHT, 0};
    uiTween->from = {0, 0, 0};
    uiTween->to = out;
    uiTweenUpdownBtn->from = {0, 0, 0};
    uiTweenUpdownBtn->to = out;
    // One pair of ends serves both directions: collapsing plays towards out, expanding plays back
    // to the origin.
    for (eng::Tween* t : std::initializer_list<eng::Tween*>{uiTween, uiTweenUpdownBtn, uiUpDownAni}) {
        t->Play(collapse);
    }
    menuShowing = !collapse;
}

void UIBottom::ShowFlashing(bool show) {
    flashingGo->SetActive(show);
    if (show) {
        // Each start begins at the tween's first value, alpha 0.9, instead of wherever the last
        // pulse stopped.
        uiTweenFlashing->ResetToBeginning();
        uiTweenFlashing->PlayForward();
    }
}

bool UIBottom::IsFlashing() const {
    return flashingGo->ActiveSelf();
}

void UIBottom::ShowDialog(UIDialog* dialog) {
    if (!dialog || !control || control->autoPlaying) {
        return;
    }
    // The two-argument Show is the dialog's own, with sound and callback. Passing an empty
    // function also replaces a callback left from an earlier opening.
    dialog->Show(true, [] {});
}

void UIBottom::ShowDailyDialog() {
    // The bar of the layout not in use is hidden, so a call that reaches it opens nothing.
    if (IsShowing()) {
        ShowDialog(uiDaily);
    }
}

void UIBottom::ShowStatistics() {
    if (IsShowing()) {
        OnStatisticsClick();
    }
}

// One key press goes to one screen: the game menu first, then the first showing dialog in the
// order listed. A dialog playing its closing animation still shows, so it takes the key too. False
// means that nothing was open and the caller may use the key itself.
bool UIBottom::OnEscapeKeyDown() {
    if (uiGameTipBox && uiGameTipBox->IsShowing()) {
        uiGameTipBox->OnCancelBtn();
        return true;
    }
    for (UIDialog* d : {uiOption, uiDaily, ui7Day, uiStatistics, uiTheme}) {
        if (d && d->IsShowing()) {
            d->OnEscapeKeyDown();
            return true;
        }
    }
    return false;
}

void UIBottom::OnOptionClick() {
    if (Refused(BottomAction::option, control)) {
        return;
    }
    // Refused does not look at the game menu, so an open one is put away before the dialog
    // appears.
    uiGameTipBox->Show(false);
    ShowDialog(uiOption);
}

void UIBottom::OnThemeClick() {
    if (Refused(BottomAction::theme, control)) {
        return;
    }
    uiGameTipBox->Show(false);
    ShowDialog(uiTheme);
}

void UIBottom::OnGameClick() {
    if (Refused(BottomAction::game, control)) {
        return;
    }
    // A menu in its closing animation still shows but counts as closed here, so a tap opens it
    // again; a tap on a fully open menu cancels it.
    if (!uiGameTipBox->IsShowing() || uiGameTipBox->IsClosing()) {
        if (SoundManager* sm = SoundManager::Instance()) {
            sm->PlaySound("main_menu_slide_in-wav");
        }
        control->isPause = true;
        uiGameTipBox->Show(true);
    } else {
        uiGameTipBox->OnCancelBtn();
    }
}

void UIBottom::OnHintClick() {
    if (!Refused(BottomAction::hint, control)) {
        control->ShowHint();
    }
}

void UIBottom::OnUndoClick() {
    if (!Refused(BottomAction::undo, control)) {
        control->UndoMove();
    }
}

void UIBottom::OnStatisticsClick() {
    if (!Refused(BottomAction::statistics, control)) {
        ShowDialog(uiStatistics);
    }
}

void UIBottom::OnDailyClick() {
    ShowDialog(uiDaily);
}

// Goes past both Refused and ShowDialog, so the automatic completion does not hold it back. The
// null callback is allowed, as FinishClose tests it before calling.
void UIBottom::On7DayClick() {
    if (ui7Day) {
        ui7Day->Show(true, nullptr);
    }
}

} // namespace game
