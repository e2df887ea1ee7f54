// The screen registry and the layout switch.
#include "game/screens/UIControl.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Widget.h"
#include "game/control/GameControl.h"
#include "game/daily/UIDaily.h"
#include "game/daily/UIDailyInfo.h"
#include "game/screens/DeviceEvent.h"
#include "game/screens/ObrantisOrientation.h"
#include "game/screens/ScreenParts.h"
#include "game/screens/UIBottom.h"
#include "game/screens/UIGameTipBox.h"
#include "game/screens/UILogin.h"
#include "game/screens/UIMessageBox.h"
#include "game/screens/UIMessageBoxNYLogin.h"
#include "game/screens/UIOption.h"
#include "game/screens/UISelectLanguage.h"
#include "game/screens/UITheme.h"
#include "game/screens/UITipInvite.h"
#include "game/screens/UITop.h"
#include "game/screens/UI_LoginDataUse.h"
#include "game/screens/UI_LoginGetCardFront.h"
#include "game/settings/GameSetting.h"
#include "game/stats/UIDaily3.h"
#include "game/stats/UIGameWin.h"
#include "game/stats/UIStatistics.h"
#include "game/util/GameAdHelper.h"

namespace game {

// Builds both layout variants of the screens once; after that it only shows, hides and re-anchors
// them. A turn goes through ChangeOrientation, which starts LayoutRoutine. Over several fixed
// steps the routine sets the design size, moves the open screens, fits the bars and lays out the
// table. orientation is the index of the variant in use and changes partway through the routine;
// targetOrientation holds the layout asked for and is -1 at rest. Create must come before Init and
// the key handlers, which use the bars and screens without checking them.
UIControl* UIControl::uiControl = nullptr;

namespace {
// Distance between the top and bottom anchors that FixSafeArea gives the score, time and moves
// widgets.
constexpr float TOP_BAR_HEIGHT = 70;

// Without a GameSetting the answer is a fixed portrait layout, so Update does not follow the
// window's shape then.
int OrientationSetting() {
    GameSetting* settings = GameSetting::Instance();
    return settings ? settings->orientation : ObrantisOrientation::PORTRAIT;
}

bool IsLandscapeSide(int o) {
    return o == eng::ORIENTATION_LANDSCAPE_LEFT || o == eng::ORIENTATION_LANDSCAPE_RIGHT;
}

// Moves one screen to the other variant. A closing dialog counts as closed: its close completes
// and the other variant stays hidden.
void MoveScreen(UIBase* from, UIBase* to) {
    // Read before CompleteClose, which ends the dialog's showing. The menu has no CompleteClose,
    // so a closing menu is just hidden below; its own Show stops a leftover close routine when it
    // is next opened.
    bool showing = from->IsShowing();
    if (auto* dialog = dynamic_cast<UIDialog*>(from); dialog && dialog->IsClosing()) {
        dialog->CompleteClose();
        showing = false;
    } else if (auto* menu = dynamic_cast<UIGameTipBox*>(from); menu && menu->IsClosing()) {
        showing = false;
    }
    // UIBase::Show is called by its qualified name to bypass the overrides. The menu's own Show
    // would play the opening clip again, and with false it would start a timed close instead of
    // hiding at once.
    if (showing) {
        to->UIBase::Show(true);
    }
    from->UIBase::Show(false);
}
} // namespace

// The top bar comes first because its score, time and moves widgets are copied from it. The
// controller's boxes are stored in the controller, so without one they are not built, and Registry
// and LoginDialogOnTop leave them out on the same condition.
UIControl* UIControl::Create(eng::GameObject* root, eng::GameObject* top, GameControl* control) {
    eng::GameObject* go = root->CreateChild("UIControl");
    auto* self = go->AddComponent<UIControl>();
    self->uiRoot = root->GetComponent<eng::UIRoot>();
    self->control = control;
    self->deviceEvent = go->AddComponent<DeviceEvent>();
    self->uiTop = UITop::Create(top, root, control);
    self->uiScoreWidget = self->uiTop->uiScoreWidget;
    self->uiTimeWidget = self->uiTop->uiTimeWidget;
    self->uiMovesWidget = self->uiTop->uiMovesWidget;
    for (int layout : {ScreenLayout::PORTRAIT, ScreenLayout::LANDSCAPE}) {
        auto i = static_cast<std::size_t>(layout);
        UIBottom* bar = UIBottom::Create(root, layout, control);
        UIGameTipBox* menu = UIGameTipBox::Create(root, layout, control);
        self->uiOption[i] = UIOption::Create(root, layout, control);
        self->uiTheme[i] = UITheme::Create(root, layout, control);
        self->uiStatistics[i] = UIStatistics::Create(root, layout, control);
        self->uiDaily[i] = UIDaily::Create(root, layout, control);
        self->ui7Day[i] = UIDaily3::Create(root, layout);
        // Bar and menu point at each other and at the screens of their own layout only, so a
        // button in the portrait bar can never open a landscape dialog.
        bar->uiGameTipBox = menu;
        bar->uiOption = self->uiOption[i];
        bar->uiTheme = self->uiTheme[i];
        bar->uiStatistics = self->uiStatistics[i];
        bar->uiDaily = self->uiDaily[i];
        bar->ui7Day = self->ui7Day[i];
        menu->bottom = bar;
        self->uiBottom[i] = bar;
        self->uiGameTipBox[i] = menu;
    }
    // The portrait bar's widget, index 0. FixSafeArea gives it a bottom inset only in portrait, so
    // the landscape bar needs no such pointer.
    self->uiBottomWidget = self->uiBottom[0]->gameObject->GetComponent<eng::Widget>();
    self->uiGameWin = UIGameWin::Create(root, control);
    if (control) {
        control->uiMessageBox = UIMessageBox::Create(root, "UIMessageBox");
        control->uiMessageBoxNY = UIMessageBoxNY::Create(root, "UIMessageBoxNY", UIMessageBoxNY::Look::NY);
        control->uiMessageBoxYN = UIMessageBoxNY::Create(root, "UIMessageBoxYN", UIMessageBoxNY::Look::YN);
        control->uiAppStoreRateBox =
            UIMessageBoxNY::Create(root, "UIAppStoreRateBox", UIMessageBoxNY::Look::NY);
        control->uiTipInvite = UITipInvite::Create(root, "UITipInvite", control);
        control->uiLogin = UILogin::Create(root, control);
        for (int layout : {ScreenLayout::PORTRAIT, ScreenLayout::LANDSCAPE}) {
            control->uiLoginDataUse[static_cast<std::size_t>(layout)] = UI_LoginDataUse::Create(root, layout);
        }
        control->uiLoginGetCardFront = UI_LoginGetCardFront::Create(root, control);
        control->uiGetNewCardFront = UI_GetNewCardFront::Create(root);
        control->uiLoginBox = UIMessageBoxNYLogin::Create(root);
    }
    return self;
}

void UIControl::Awake() {
    uiControl = this;
}

// Cleared only if it still points here: if a newer UIControl has registered in Awake, the end of
// the older one must not wipe its pointer.
void UIControl::OnDestroy() {
    if (uiControl == this) {
        uiControl = nullptr;
    }
}

// A square window counts as portrait: 800 by 800 fails the strict comparison, 801 by 800 is
// landscape.
int UIControl::WindowLayout() const {
    const eng::DeviceInfo& d = GetEngine().Device();
    return d.screenWidth > d.screenHeight ? ScreenLayout::LANDSCAPE : ScreenLayout::PORTRAIT;
}

// Returns before the layout is in place: ChangeOrientation only starts the routine, and
// LayoutRunning tells when it has ended.
void UIControl::Init() {
    deviceEvent->Init([this](int o) { OnOrientationChange(o); }, false);
    // AUTO has to be resolved here, since ChangeOrientation ignores it. The ScreenLayout value
    // from WindowLayout is passed on as an ObrantisOrientation value, so portrait and landscape
    // must keep the same numbers in both.
    int o = OrientationSetting();
    // Automatic: the layout of the screen as it is held now (on the desktop, the window's shape).
    ChangeOrientation(o == ObrantisOrientation::AUTO ? WindowLayout() : o);
}

void UIControl::Update() {
    // On the desktop the window is the screen: the user sizes it, the game follows. Automatic turns
    // the layout with the window's shape; a chosen layout stays and is fitted into the window.
    if (!control) {
        return;
    }
    eng::DeviceInfo& d = GetEngine().Device();
    bool turning = targetOrientation >= 0;
    if (OrientationSetting() == ObrantisOrientation::AUTO) {
        int want = WindowLayout();
        // During a turn the wish is compared with the target, not with the layout in use;
        // otherwise each frame would restart the routine before its fixed steps were through.
        // While autoPlaying is set the turn waits, and as the test is repeated every frame it
        // happens once the flag drops.
        if (!control->autoPlaying && want != (turning ? targetOrientation : orientation)) {
            ChangeOrientation(want);
            turning = true;
        }
    } else if (!turning && IsLandscapeSide(d.screenOrientation) != (orientation == ScreenLayout::LANDSCAPE)) {
        // A window of the other shape does not turn a chosen layout: the device counts as held
        // the way the layout is.
        d.screenOrientation = orientation == ScreenLayout::LANDSCAPE ? eng::ORIENTATION_LANDSCAPE_LEFT
                                                                     : eng::ORIENTATION_PORTRAIT;
    }
    if (d.screenWidth == seenWidth && d.screenHeight == seenHeight) {
        return;
    }
    // The first size seen is only recorded. A size that changes during a turn is recorded without
    // a fit too, because LayoutRoutine fits the bars and the table itself at its end.
    bool first = seenWidth == 0;
    seenWidth = d.screenWidth;
    seenHeight = d.screenHeight;
    if (!first && !turning) {
        // The same layout in a window of another size: the table's places depend on its proportions.
        FixSafeArea();
        if (GameAdHelper::GetOrientationIsLanscape()) {
            control->ChangeLandscapeLayout();
        } else {
            control->ChangePortraitLayout();
        }
    }
}

// Takes the two fixed layouts and ignores any other value, AUTO included. Asking for the layout
// already in use is allowed and runs the whole routine again, which Init relies on for the first
// layout.
void UIControl::ChangeOrientation(int myOrientation) {
    if (myOrientation != ObrantisOrientation::PORTRAIT && myOrientation != ObrantisOrientation::LANDSCAPE) {
        return;
    }
    GetEngine().Device().screenOrientation = myOrientation == ObrantisOrientation::LANDSCAPE
                                                 ? eng::ORIENTATION_LANDSCAPE_LEFT
                                                 : eng::ORIENTATION_PORTRAIT;
    // Stopping the old routine at any of its waits is harmless: the new one sets the design size
    // again and works out afresh which variants to hide.
    if (layoutRoutine != 0) {
        StopRoutine(layoutRoutine);
        layoutRoutine = 0;
    }
    targetOrientation = myOrientation;
    layoutRoutine = StartRoutine(LayoutRoutine(myOrientation));
}

// Other code, Update among it, runs between the fixed steps. For one step orientation already
// names the new variant while the old screens still show; targetOrientation stays set until the
// end so that Update leaves the table alone meanwhile.
eng::Routine UIControl::LayoutRoutine(int layout) {
    co_await eng::FixedStep{};
    if (uiRoot) {
        uiRoot->fitWidth = true;
        uiRoot->fitHeight = true;
        uiRoot->SetDesignSize(ScreenLayout::Width(layout), ScreenLayout::Height(layout));
    }
    // from is always the other variant, even if orientation already equals layout. On the first
    // run in portrait both are 0, so from is 1 - 0 = 1 and the landscape variants get hidden. A
    // turn stopped after the next line is put right the same way.
    int from = orientation == layout ? 1 - layout : orientation;
    orientation = layout;
    co_await eng::FixedStep{};
    HideAndShowDialogs(from, layout);
    co_await eng::FixedStep{};
    FixSafeArea();
    GameAdHelper::SetOrientation(layout == ScreenLayout::LANDSCAPE);
    co_await eng::FixedStep{};
    // Cleared before the controller is called, as no wait follows: the table's code already finds
    // LayoutRunning false, and a turn asked for from there starts a new routine instead of
    // stopping this one.
    layoutRoutine = 0;
    targetOrientation = -1;
    if (!control) {
        co_return;
    }
    if (layout == ScreenLayout::LANDSCAPE) {
        control->ChangeLandscapeLayout();
    } else {
        control->ChangePortraitLayout();
    }
    control->SetLayout();
}

// Moves the table first, then the bar in use. An open menu gets OnShow rather than Show, which
// sets its anchors anew without playing the opening clip.
void UIControl::ChangeHandedLayout() {
    if (control) {
        if (GameAdHelper::GetOrientationIsLanscape()) { // the layout in use, whatever the window's shape
            control->ChangeLandscapeLayout();
        } else {
            control->ChangePortraitLayout();
        }
    }
    bottom()->SetLayout();
    if (gameMenu()->IsShowing()) {
        gameMenu()->OnShow(); // the area around the menu follows the bar to its side
    }
}

// Never switches the layout; it only records which landscape side the device is held on. With the
// setting at landscape and the screen at landscape left, a turn to landscape right is taken over,
// while a turn to portrait changes nothing.
void UIControl::OnOrientationChange(int deviceOrient) {
    if (deviceOrient == eng::ORIENTATION_PORTRAIT_UPSIDE_DOWN || (control && control->autoPlaying)) {
        return;
    }
    int setting = OrientationSetting();
    if (setting == ObrantisOrientation::AUTO) {
        return;
    }
    eng::DeviceInfo& d = GetEngine().Device();
    if (setting == ObrantisOrientation::LANDSCAPE && IsLandscapeSide(d.screenOrientation) &&
        IsLandscapeSide(deviceOrient)) {
        d.screenOrientation = deviceOrient;
    }
}

// Works from the middle of the screen, where y is 0. With an active height of 1280 and a safe area
// from y -600 to 580, the top inset is 640 - 580 = 60 and the bottom inset -600 + 640 = 40. In
// landscape both stay 0, which also undoes the insets of an earlier portrait layout.
void UIControl::FixSafeArea() {
    float topInset = 0, bottomInset = 0;
    if (uiRoot && orientation == ScreenLayout::PORTRAIT) {
        // Notches and rounded corners: keep the bars inside the safe area.
        eng::Rect safe = uiRoot->SafeArea();
        float half = uiRoot->ActiveHeight() / 2;
        topInset = std::max(0.0f, half - (safe.y + safe.height));
        bottomInset = std::max(0.0f, safe.y + half);
    }
    for (eng::Widget* w : {uiScoreWidget, uiTimeWidget, uiMovesWidget}) {
        if (w) {
            w->anchors.top = {1, -topInset};
            w->anchors.bottom = {1, -topInset - TOP_BAR_HEIGHT};
        }
    }
    if (uiBottomWidget) {
        // Both edges get the same offset, so the bar's area is shifted up as a whole and keeps its
        // height.
        uiBottomWidget->anchors.bottom = {0, bottomInset};
        uiBottomWidget->anchors.top = {1, bottomInset};
    }
}

void UIControl::HideAndShowDialogs(int from, int to) {
    auto f = static_cast<std::size_t>(from), t = static_cast<std::size_t>(to);
    // The collapsed state belongs to each bar, so it is carried over; otherwise a turn would bring
    // back a bar the player had folded away.
    bool collapsed = uiBottom[f]->IsCollapse();
    uiBottom[f]->UIBase::Show(false);
    uiBottom[t]->UIBase::Show(true);
    if (uiBottom[t]->IsCollapse() != collapsed) {
        uiBottom[t]->CollapseMenu(collapsed);
    }
    MoveScreen(uiGameTipBox[f], uiGameTipBox[t]);
    MoveScreen(uiOption[f], uiOption[t]);
    // The language list has a showing state of its own, apart from the options screen that opened
    // it, and so is moved separately.
    MoveScreen(uiOption[f]->uiLanguage, uiOption[t]->uiLanguage);
    MoveScreen(uiTheme[f], uiTheme[t]);
    for (UITheme::Picker p : {UITheme::BACKDROP, UITheme::CARD_BACK, UITheme::CARD_FRONT}) {
        UIThemePicker* picker = uiTheme[f]->PickerAt(p);
        // Read before CompleteClose and Show(false), after which nothing would tell that the
        // picker was open. An open picker is reopened through the other theme screen's OpenPicker
        // instead of being moved like the screens above.
        bool open = picker->IsShowing() && !picker->IsClosing();
        picker->CompleteClose();
        picker->UIBase::Show(false);
        if (open) {
            uiTheme[t]->OpenPicker(p);
        }
    }
    MoveScreen(uiStatistics[f], uiStatistics[t]);
    MoveScreen(uiDaily[f], uiDaily[t]);
    MoveScreen(ui7Day[f], ui7Day[t]);
    if (control) {
        // The data choice has a variant per layout; the other sign-in dialogs serve both.
        UI_LoginDataUse* from = control->uiLoginDataUse[f];
        UI_LoginDataUse* to = control->uiLoginDataUse[t];
        bool open = from->IsShowing() && !from->IsClosing();
        from->CompleteClose();
        from->UIBase::Show(false);
        if (open) {
            to->SetData(from->record);
            to->Show(true, nullptr);
        }
    }
}

// A closing dialog is passed over, so the back key reaches the one beneath it. Both variants of
// the data choice are listed, as the one not in use is hidden and drops out by itself.
UIDialog* UIControl::LoginDialogOnTop() const {
    if (!control) {
        return nullptr;
    }
    // Highest first: the order of their depths.
    UIDialog* dialogs[] = {control->uiLoginBox,          control->uiGetNewCardFront,
                           control->uiLoginGetCardFront, control->uiLoginDataUse[0],
                           control->uiLoginDataUse[1],   control->uiLogin};
    for (UIDialog* d : dialogs) {
        if (d && d->IsShowing() && !d->IsClosing()) {
            return d;
        }
    }
    return nullptr;
}

// Only the first taker gets the key: a sign-in dialog, then the game-won screen, where back counts
// as its confirm button, then the language list. Everything else is left to the bar, whose answer
// says whether the key was used.
bool UIControl::OnEscapeKeyDown() {
    if (UIDialog* login = LoginDialogOnTop()) {
        login->OnEscapeKeyDown();
        return true;
    }
    if (uiGameWin && uiGameWin->IsShowing()) {
        uiGameWin->OnConfrimBtn();
        return true;
    }
    // The language list stands in for the options screen it was opened from.
    if (UISelectLanguage* list = uiOption[static_cast<std::size_t>(orientation)]->uiLanguage;
        list->IsShowing()) {
        list->OnEscapeKeyDown();
        return true;
    }
    return bottom()->OnEscapeKeyDown();
}

// Undo and hint go through the bar's click handlers. New game and restart call the menu's handlers
// directly, past the game button, so its refusal has to be asked for here. A refused key still
// returns true, as it is a known shortcut.
bool UIControl::OnShortcut(const std::string& key) {
    UIBottom* bar = bottom();
    if (key == "Z" || key == "Ctrl+Z") {
        bar->OnUndoClick();
    } else if (key == "H") {
        bar->OnHintClick();
    } else if (key == "N" || key == "R") {
        // The menu's buttons, reached as through the game button.
        if (!UIBottom::Refused(BottomAction::game, control)) {
            key == "N" ? gameMenu()->OnNewGameBtn() : gameMenu()->OnRestartBtn();
        }
    } else {
        return false;
    }
    return true;
}

void UIControl::ShowFlashing(bool show) {
    for (UIBottom* bar : uiBottom) {
        bar->ShowFlashing(show);
    }
}

// Put together anew on each call, so it shows the current pointers. The entries own nothing, and a
// screen with one variant fills both places so that Find can index by orientation without a
// special case.
std::vector<UIControl::Entry> UIControl::Registry() const {
    auto pair = [](auto& p) { return Pair<UIBase>{p[0], p[1]}; };
    auto picker = [this](UITheme::Picker which) {
        return Pair<UIBase>{uiTheme[0]->PickerAt(which), uiTheme[1]->PickerAt(which)};
    };
    std::vector<Entry> entries{
        {"bottom", pair(uiBottom)},
        {"gameMenu", pair(uiGameTipBox)},
        {"options", pair(uiOption)},
        {"language", {uiOption[0]->uiLanguage, uiOption[1]->uiLanguage}},
        {"theme", pair(uiTheme)},
        {"backdropPicker", picker(UITheme::BACKDROP)},
        {"cardBackPicker", picker(UITheme::CARD_BACK)},
        {"cardFrontPicker", picker(UITheme::CARD_FRONT)},
        {"statistics", pair(uiStatistics)},
        {"daily", pair(uiDaily)},
        {"dailyInfo",
         {static_cast<UIDaily*>(uiDaily[0])->uiDailyInfo, static_cast<UIDaily*>(uiDaily[1])->uiDailyInfo}},
        {"sevenDay", pair(ui7Day)},
        {"gameWin", {uiGameWin, uiGameWin}},
    };
    if (control) {
        auto one = [](UIBase* screen) { return Pair<UIBase>{screen, screen}; };
        entries.push_back({"box", one(control->uiMessageBox)});
        entries.push_back({"boxNY", one(control->uiMessageBoxNY)});
        entries.push_back({"boxYN", one(control->uiMessageBoxYN)});
        entries.push_back({"rateBox", one(control->uiAppStoreRateBox)});
        entries.push_back({"tipInvite", one(control->uiTipInvite)});
        entries.push_back({"login", one(control->uiLogin)});
        entries.push_back({"loginDataUse", {control->uiLoginDataUse[0], control->uiLoginDataUse[1]}});
        entries.push_back({"loginOffer", one(control->uiLoginGetCardFront)});
        entries.push_back({"newCardFront", one(control->uiGetNewCardFront)});
        entries.push_back({"loginBox", one(control->uiLoginBox)});
    }
    return entries;
}

// An unknown name gives nullptr, and so do the names of the controller's boxes when there is no
// controller.
UIBase* UIControl::Find(const std::string& name) const {
    for (const Entry& e : Registry()) {
        if (e.name == name) {
            return e.variants[static_cast<std::size_t>(orientation)];
        }
    }
    return nullptr;
}

} // namespace game
