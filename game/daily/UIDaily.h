// The daily challenge calendar: a month of days with their crowns, the month's medals, and the play
// buttons that start the daily game of the selected day.
#pragma once

#include "engine/core/Routine.h"
#include "game/daily/CalendarDate.h"
#include "game/screens/UIBase.h"

#include <array>
#include <functional>
#include <vector>

namespace eng {
class Sprite;
class Toggle;
} // namespace eng

namespace game {

class GameControl;
class UIDailyInfo;
class UIDaily30GetCrown;
class UIDaily30GetMedal;
class UIDate;

// Guarantees:
// - "today" is read once per opening, so paging and the marks of today agree even when the clock
//   passes midnight while the calendar is open;
// - only today's month and the month before it are shown, and in today's month no day after today
//   can be selected;
// - a shown month always has a selected day (the last unsolved choosable day; else, when the month
//   is entered with the next button, the last choosable day; else the selection kept from the last
//   render of the same month; else the last choosable day), so the play buttons always start the
//   day the panel names;
// - month lengths and weekdays follow the Gregorian calendar.
class UIDaily : public UIDialog {
  public:
    static constexpr int CELLS = 42, COLUMNS = 7;
    static constexpr float CELL_PITCH_X = 80, CELL_PITCH_Y = 70;
    static constexpr const char* MEDAL_ANI = "AM_DailyMedalIcon";
    static constexpr int MEDAL_DAYS[2] = {10, 20}; // the third medal wants every day of the month

    GameControl* control = nullptr;
    eng::GameObject* dateObjParent = nullptr;
    std::vector<UIDate*> dateList;
    eng::Label* uiTitle = nullptr;
    eng::Label* uiDayTitle = nullptr;
    eng::Label* uiDayState = nullptr;
    eng::Label* uiMonthWinTimes = nullptr;
    eng::Label* uiAllWinTimes = nullptr;
    eng::Label* uiTotalDays = nullptr;
    eng::Button* uiPageButtonNext = nullptr;
    eng::Button* uiPageButtonPrv = nullptr;
    eng::Button* uiPlayButton = nullptr;
    eng::Button* uiUnlockPlayButton = nullptr;
    eng::Button* uiReplayButton = nullptr;
    eng::Button* uiCloseButton = nullptr;
    eng::Button* uiInfoButton = nullptr;
    eng::Toggle* uiCheckToggle = nullptr;
    eng::Sprite* uiProgress = nullptr; // the fill; its width follows the month's progress
    std::array<eng::GameObject*, 3> uiMedalBarIcon{}, uiMedalTopIcon{}, uiDayStateIcon{}, uiMedalTipBox{};
    std::array<eng::Button*, 3> uiMedalTipBoxParent{};
    std::array<eng::Label*, 3> uiMedalTipBoxStatus{}, uiMedalTipBoxProgress{};
    eng::Animation* aniMedalIcon = nullptr;
    UIDaily30GetCrown* uiGetCrown = nullptr;
    UIDaily30GetMedal* uiGetMedal = nullptr;
    UIDailyInfo* uiDailyInfo = nullptr;
    UIDate* selectedDate = nullptr;
    bool isAutoComplete = false;

    // Builds the calendar (hidden) under parent for a layout; the help pages are built beside it.
    static UIDaily* Create(eng::GameObject* parent, int layout, GameControl* control);
    static const char* GetMonthStr(int month);

    void OnShow() override;
    void OnNextBtn();
    void OnPrvBtn();
    void ShowBeforePrv() { OnPrvBtn(); }
    void ShowMonthData(int year, int month, bool isShowBefore, bool isNext);
    void OnDateClick(UIDate* cell);
    void SetSelectedData(int year, int month, int day, bool isShowBefore);
    void OnPlayBtn();
    void OnUnlockPlayBtn() { OnPlayBtn(); }
    void OnCloseBtn();
    void OnInfoBtn();
    void OnNotifyChange(bool on);
    void OnMedalTipClick(int index);
    void OnSpaceClick() { HideMedalTips(); }
    void ShowUIDailyWinCrownAni(CalendarDate dt, bool topScore, std::function<void()> callback);
    void ShowUIDailyWinMedalAni(int days, std::function<void()> callback);
    void OnEscapeKeyDown() override;
    // The help pages are a panel of their own: they go when the calendar goes (a turn of the
    // screen included, which shows the calendar in the other layout without them).
    void OnDisable() override;

    // What the calendar took as today when it last opened.
    CalendarDate Today() const { return today; }
    // Solved days of the shown month over its length, 0 to 1.
    float Progress() const { return progress; }
    int ShowingDays() const { return showingDays; }

  private:
    void Select(UIDate* cell);
    void SetDayStateIcon(const UIDate* cell);
    void ShowMedals(int solved, int days);
    void HideMedalTips();
    void SetPageButtons(bool currentMonth);
    eng::Routine DayPanel(CalendarDate date, int score);
    eng::Routine MedalTip(int index, int solved, int target);
    eng::Routine CrownReward(CalendarDate dt, bool topScore);
    eng::Routine MedalReward(int days);

    CalendarDate today;
    CalendarDate selectedDay; // the date selectedDate held when it was selected
    float progress = 0, barWidth = 0;
    int showingDays = 0;
    eng::RoutineId panelRoutine = 0;
};

} // namespace game
