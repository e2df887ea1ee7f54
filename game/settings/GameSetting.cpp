// Loading, saving and changing the player's settings.
#include "game/settings/GameSetting.h"

#include "game/screens/ObrantisOrientation.h"

#include "engine/core/Log.h"
#include "game/control/GameControl.h"
#include "game/settings/MyPlayerPrefs.h"

namespace game {

namespace {
using P = MyPlayerPrefs;
}

void GameSetting::Load() {
    hint = P::GetInt("hint", 0);
    sound = P::GetInt("sound", 1);
    cardMode = P::GetInt("cardMode", 1);
    timeMoves = P::GetInt("timeMoves", 1);
    leftHanded = P::GetInt("leftHanded", 0);
    scoring = P::GetInt("scoring", 1);
    backdrop = P::GetString("backdrop", "BG01");
    cardback = P::GetString("cardback", "Card-Back-BG-01");
    style = P::GetInt("style", 0);
    googleSigned = P::GetInt("googleSigned", 0);
    notify = P::GetInt("notify", 1);
    rateNotice = P::GetInt("rateNotice", 1);
    newCardbackNotice = P::GetInt("newCardbackNotice", 1);
    firstPlay = P::GetInt("firstPlay", 0);
    lastDailyNotice = P::GetString("lastDailyNotice", "");
    language = P::GetString("language", "");
    inviteNotice = P::GetInt("inviteNotice", 1);
    newInviteCardbackNotice = P::GetInt("newInviteCardbackNotice", 1);
    orientation = P::GetInt("orientation", 0);
    gameStart = P::GetInt("gameStart", 0);
    gameCompleteNumber = P::GetInt("gameCompleteNumber", gameCompleteNumber);
    firstGameStart = FirstGameValue(P::GetInt("firstGameStart", 0));
    firstGameComplete = FirstGameValue(P::GetInt("firstGameComplete", 0));
}

void GameSetting::Save() {
    P::SetInt("hint", hint);
    P::SetInt("sound", sound);
    P::SetInt("cardMode", cardMode);
    P::SetInt("timeMoves", timeMoves);
    P::SetInt("leftHanded", leftHanded);
    P::SetInt("scoring", scoring);
    P::SetString("backdrop", backdrop);
    P::SetString("cardback", cardback);
    P::SetInt("style", style);
    P::SetInt("googleSigned", googleSigned);
    P::SetInt("notify", notify);
    P::SetInt("rateNotice", rateNotice);
    P::SetInt("newCardbackNotice", newCardbackNotice);
    P::SetInt("firstPlay", firstPlay);
    P::SetString("lastDailyNotice", lastDailyNotice);
    P::SetString("language", language);
    P::SetInt("inviteNotice", inviteNotice);
    P::SetInt("newInviteCardbackNotice", newInviteCardbackNotice);
    P::SetInt("orientation", orientation);
    P::SetInt("gameStart", gameStart);
    P::SetInt("firstGameComplete", firstGameComplete);
    P::SetInt("firstGameStart", firstGameStart);
    P::SetInt("gameCompleteNumber", gameCompleteNumber);
    P::Save();
}

void GameSetting::SetCardback(const std::string& value) {
    if (value == cardback) {
        return;
    }
    cardback = value;
    Save();
    if (GameControl* control = GameControl::gameControl) {
        control->ChangeCardBack();
    }
}

void GameSetting::SetCardFront(int value) {
    if (value == style) {
        return;
    }
    style = value;
    Save();
    GameControl* control = GameControl::gameControl;
    if (control) {
        control->ChangeCardFront();
    }
    // Remembered so that signing out can go back to the style chosen while signed out.
    if (!control || !control->isLogin) {
        P::SetInt("nologincardfront", style);
    }
}

void GameSetting::SetBackdrop(const std::string& value) {
    if (value == backdrop) {
        return;
    }
    backdrop = value;
    Save();
    if (GameControl* control = GameControl::gameControl) {
        control->ChangeBackdrop();
    }
}

void GameSetting::SetLanguage(const std::string& value) {
    if (value == language) {
        return;
    }
    language = value;
    Save();
    eng::Log("==analytics== language " + language);
}

void GameSetting::SetOrientation(int value) {
    if (value == orientation) {
        return;
    }
    orientation = value;
    Save();
    eng::Log("==analytics== orientation " + OrientationName(orientation));
}

void GameSetting::AddCompleteTime(int number) {
    if (gameCompleteNumber != COMPLETE_NUMBER_MAX) {
        // Saturates rather than wrapping to a negative count.
        const long long sum = static_cast<long long>(gameCompleteNumber) + number;
        gameCompleteNumber = sum > COMPLETE_NUMBER_MAX ? COMPLETE_NUMBER_MAX : static_cast<int>(sum);
    }
}

std::string GameSetting::OrientationName(int value) { return ObrantisOrientation::ToString(value); }

} // namespace game
