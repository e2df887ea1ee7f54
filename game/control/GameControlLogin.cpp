// The controller's sign-in operations: its dialogs, the sign-in's hooks and the start-up offer.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/control/GameControl.h"
#include "game/control/LoginGift.h"
#include "game/deals/Utils.h"
#include "game/screens/UILogin.h"
#include "game/screens/UIMessageBox.h"
#include "game/screens/UIMessageBoxNYLogin.h"
#include "game/screens/UITipInvite.h"
#include "game/screens/UI_LoginDataUse.h"
#include "game/screens/UI_LoginGetCardFront.h"
#include "game/settings/GameSetting.h"
#include "game/settings/MyPlayerPrefs.h"

namespace game {
namespace {
// Connects the controller with the sign-in: it opens the sign-in dialogs, gives FBManager hooks
// that call back into them, and decides at start-up whether to offer the login gift.
// CheckLoginGift gathers the stored dates and settings, lets LoginGift decide, writes the dates it
// asks for and starts DoShowLoginOffer if an offer is due. That routine waits until no other
// dialog is up.
std::optional<std::string> Stored(const char* key) {
    if (!MyPlayerPrefs::HasKey(key)) {
        return std::nullopt;
    }
    return MyPlayerPrefs::GetString(key);
}
} // namespace

void GameControl::ShowLoginMessageBox(const std::string& text, std::function<void(bool)> cb) {
    if (uiLoginBox) {
        uiLoginBox->ShowLoginMessageBox(text, std::move(cb));
    }
}

void GameControl::ShowLoginDataUse(const CloudRecord& record) {
    GameSetting* s = GameSetting::Instance();
    // There is one dialog per orientation: index 0 for orientation 0 or missing settings, index 1
    // for any other value.
    UI_LoginDataUse* dialog = uiLoginDataUse[s && s->orientation != 0 ? 1 : 0];
    if (dialog) {
        dialog->SetData(record);
        dialog->Show(true, nullptr);
    }
}

void GameControl::ShowGetNewLoginCardFront() {
    if (uiGetNewCardFront) {
        uiGetNewCardFront->ShowNotice(nullptr);
    }
}

void GameControl::ShowLogin(bool fromOptions) {
    if (uiLogin) {
        uiLogin->isOption = fromOptions;
        uiLogin->Show(true, nullptr);
    }
}

void GameControl::ShowLoginGetCardFront(std::function<void()> cb) {
    if (uiLoginGetCardFront) {
        uiLoginGetCardFront->ShowOffer(std::move(cb));
    }
}

// The hooks capture this controller, so they have to be taken off with false before it goes away;
// otherwise FBManager would call into a destroyed object. Removing them replaces the whole set
// with empty hooks.
void GameControl::SetCloudHooks(bool set) {
    FBManager* fb = FBManager::Instance();
    if (!fb) {
        return;
    }
    if (!set) {
        fb->hooks = {};
        return;
    }
    fb->hooks.showDataChoice = [this](const CloudRecord& record) { ShowLoginDataUse(record); };
    fb->hooks.showNewCardFront = [this] { ShowGetNewLoginCardFront(); };
    fb->hooks.showMessage = [this](const std::string& key) {
        ShowLoginMessageBox(Utils::GetLocalizationValue(key), nullptr);
    };
    fb->hooks.signInScreensUp = [this](bool up) { isLogin = up; };
}

void GameControl::CheckLoginGift() {
    // A date that was never stored stays an empty optional, which keeps it apart from one stored
    // as an empty text.
    LoginGift::Input in;
    in.giftTime = Stored(LoginGift::GIFT_TIME);
    in.firstEnterTime = Stored(LoginGift::FIRST_ENTER_TIME);
    // Either key is enough, and only its presence counts, not its value.
    in.signedInOnce = MyPlayerPrefs::HasKey("First_Login") || MyPlayerPrefs::HasKey("FB_Name");
    in.today = CalendarDate::Today();
    in.popup2nd = login_popup_2nd;
    in.popupLoop = login_popup_loop;
    LoginGift::Outcome out = LoginGift::Decide(in);
    if (!out.log.empty()) {
        eng::Log(out.log);
    }
    const std::string today = in.today.ToString();
    if (out.storeGiftTime) {
        MyPlayerPrefs::SetString(LoginGift::GIFT_TIME, today);
    }
    if (out.storeFirstEnterTime) {
        MyPlayerPrefs::SetString(LoginGift::FIRST_ENTER_TIME, today);
    }
    // The preferences are saved once, after both possible writes, and not at all when neither date
    // changed.
    if (out.storeGiftTime || out.storeFirstEnterTime) {
        MyPlayerPrefs::Save();
    }
    if (out.offer) {
        StartRoutine(DoShowLoginOffer());
    }
}

// Boxes that do not exist are skipped. A new dialog has to be added to this list, or the login
// offer may open on top of it.
bool GameControl::OtherDialogUp() const {
    const UIBase* boxes[] = {
        uiMessageBox,      uiMessageBoxNY,    uiMessageBoxYN, uiAppStoreRateBox,   uiTipInvite,      uiLogin,
        uiLoginDataUse[0], uiLoginDataUse[1], uiLoginBox,     uiLoginGetCardFront, uiGetNewCardFront};
    for (const UIBase* b : boxes) {
        if (b && b->IsShowing()) {
            return true;
        }
    }
    return uiSplash && uiSplash->ActiveSelf();
}

eng::Routine GameControl::DoShowLoginOffer() {
    // After whatever start-up put up (the splash, a store warning): never two boxes at once.
    co_await eng::Seconds(0.5);
    // Checks again every quarter of a second, with no time limit. Nothing is awaited between the
    // last check and the offer, so no other routine gets a turn to open a box in between.
    while (OtherDialogUp()) {
        co_await eng::Seconds(0.25);
    }
    ShowLoginGetCardFront(nullptr);
}

} // namespace game
