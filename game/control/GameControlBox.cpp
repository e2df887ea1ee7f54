// The controller's message boxes, the invitation and the quit question.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/control/GameControl.h"
#include "game/deals/Utils.h"
#include "game/screens/UIConstantString.h"
#include "game/screens/UIMessageBox.h"
#include "game/screens/UITipInvite.h"
#include "game/util/GameAdHelper.h"

namespace game {

// Opens the controller's dialogs, each of which may be absent: a null box pointer makes the call
// do nothing, and a callback passed with it is then dropped. PromptQuitGame asks through
// ShowNYMessageBox, while ShowMsgBox reaches ShowMessageBox by way of a short routine.
// SendInvitation opens no box and only logs.
void GameControl::ShowMessageBox(const std::string& text) {
    if (uiMessageBox) {
        uiMessageBox->Show(true, text, nullptr);
    }
}

void GameControl::ShowMsgBox(const std::string& text) {
    StartRoutine(DoShowMsgBox(text));
}

// The text is taken by value because the routine runs on after ShowMsgBox has returned, when a
// reference to the caller's string could dangle. An empty text shows nothing.
eng::Routine GameControl::DoShowMsgBox(std::string text) {
    co_await eng::Seconds(0.3);
    if (!text.empty()) {
        ShowMessageBox(text);
    }
}

void GameControl::ShowNYMessageBox(const std::string& text, std::function<void(bool)> cb, bool isNY) {
    if (UIMessageBoxNY* box = isNY ? uiMessageBoxNY : uiMessageBoxYN) {
        box->Show(true, text, std::move(cb), false);
    }
}

void GameControl::ShowAppStoreRateBox(const std::string& text, std::function<void(bool)> cb) {
    if (uiAppStoreRateBox) {
        uiAppStoreRateBox->Show(true, text, std::move(cb), false);
    }
}

void GameControl::ShowInviteAdBox(std::function<void(bool)> cb) {
    if (uiTipInvite) {
        uiTipInvite->ShowNY(true, std::move(cb));
    }
}

void GameControl::SendInvitation() {
    eng::Log("==SendInvitation==");
    GameAdHelper::LogEvent("Invite_Send");
}

void GameControl::PromptQuitGame() {
    ShowNYMessageBox(
        Utils::GetLocalizationValue(UIConstantString::QUIT_GAME),
        [this](bool yes) {
            if (yes) {
                // The save comes before the quit request, so that the game is stored by the time
                // the engine is asked to end.
                SaveGameState();
                GetEngine().RequestQuit();
            }
        },
        true);
}

} // namespace game
