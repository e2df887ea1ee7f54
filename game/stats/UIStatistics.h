// The statistics dialog: the lifetime statistics in three columns (all games, draw one, draw
// three), with a reset behind a yes/no question.
#pragma once

#include "game/screens/UIBase.h"

#include <array>
#include <string>

namespace game {

class GameControl;

// It keeps no copy of the records: each opening and each reset reads them again. Its 24 labels are
// named by column prefix and figure, "uiDraw3WinPercentage". Opening sets the controller's
// isStatisticsUI; every way of closing (confirm, close, the back key) clears it and isPause.
class UIStatistics : public UIDialog {
  public:
    static constexpr std::array<const char*, 3> COLUMNS = {"uiTotal", "uiDraw1", "uiDraw3"};
    static constexpr std::array<const char*, 8> FIGURES = {"GamesPlayed",   "GamesWon",       "WiningStreak",
                                                           "WinPercentage", "BestMoves",      "BestTime",
                                                           "BestScore",     "CumulativeScore"};

    eng::Button* uiResetBtn = nullptr;
    eng::Button* uiConfirmBtn = nullptr;
    eng::Button* uiCloseBtn = nullptr;
    GameControl* control = nullptr;

    static UIStatistics* Create(eng::GameObject* parent, int layout, GameControl* control);
    void OnShow() override;
    void SetStats();
    void OnConfirmBtn();
    void OnResetBtn();
    void OnEscapeKeyDown() override { OnConfirmBtn(); }
};

} // namespace game
