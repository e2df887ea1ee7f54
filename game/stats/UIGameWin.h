// The game-won screen: records the win and shows its score, time, moves and new bests.
#pragma once

#include "engine/core/Routine.h"
#include "game/screens/UIBase.h"

#include <array>
#include <functional>

namespace eng {
class Animation;
class Button;
class Label;
} // namespace eng

namespace game {

class GameControl;

// One panel serves both layouts. The controller calls Show(true) and then SetData() at a win.
//
// SetData records the whole win (the saved game erased, the top scores, the daily record and its
// crown, the lifetime statistics) inside one GameSaveData::Batch, so the store commits the win in one
// flush: a program killed at any moment has either all of it or none of it, and in the latter case
// still the saved game to play it again.
//
// While playingAni is set (the first second after a win with a new best) the buttons do nothing. A
// daily reward (the calendar's crown or medal) waits in confirmCallback for the confirm button, the
// close button or the back key; the new-game buttons drop it.
class UIGameWin : public UIBase {
  public:
    static constexpr const char* VICTORY_SOUND = "victory-wav";
    static constexpr const char* NEW_RECORD_SOUND = "new_record";
    static constexpr const char* SHOW_ANI = "AM_GameWin_Show";
    static constexpr const char* BEST_ANI = "AM_BestRecord";
    static constexpr float BEST_WAIT = 1.3f;
    // Record bars and stars: best moves, best score, best time.
    static constexpr int MOVES = 0, SCORE = 1, TIME = 2;

    eng::Label* uiScore = nullptr;
    eng::Label* uiTime = nullptr;
    eng::Label* uiMoves = nullptr;
    eng::Label* uiTodayBest = nullptr;
    eng::Label* uiRecord = nullptr;
    eng::Button* uiConformBtn = nullptr;
    eng::Button* uiCloseBtn = nullptr;
    eng::Button* uiNewGameBtn = nullptr;
    eng::Button* uiNewGameBtn2 = nullptr;
    eng::Button* uiInviteBtn = nullptr;
    eng::GameObject* uiNomalButtons = nullptr;
    eng::GameObject* uiTipInviteGo = nullptr;
    eng::GameObject* uiGetCrownAniGo = nullptr;
    std::array<eng::GameObject*, 3> uiRecordBar{};
    std::array<eng::GameObject*, 3> uiRecordStar{};
    eng::Animation* ani = nullptr;
    eng::Animation* bestMoveAni = nullptr;
    eng::Animation* bestScoreAni = nullptr;
    eng::Animation* bestTimeAni = nullptr;
    bool playingAni = false;
    bool playGetCrownAni = false;
    std::function<void()> confirmCallback;
    GameControl* control = nullptr;

    static UIGameWin* Create(eng::GameObject* parent, GameControl* control);

    void Show(bool show) override;
    void SetData();
    void OnConfrimBtn();
    void OnNewGameBtn();
    void OnInviteBtn();
    void ShowReviewDialog(std::function<void()> callback);

  private:
    eng::Routine PlayGetBestRecords(bool move, bool score, bool time);
    eng::Routine WaitForAni();
    // Counts the completed game in the settings and asks for a review after the first.
    void CountCompletedGame();
    // The decision of what confirming plays on the calendar after a daily win.
    void PrepareDailyReward(bool solvedBefore, int earlierCount, int daysInMonth, bool topScoreInMonth);
    // Left for the sign-in work: a signed-in player's records go to the cloud here.
    void SaveRecordsToCloud(bool daily);
    static void OpenStoreReviewPage();
    eng::RoutineId bestRoutine = 0, waitRoutine = 0;
};

} // namespace game
