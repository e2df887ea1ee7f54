// The seven-day dialog: the days of the current seven-day run and the scores won on them, in two
// tabs.
#pragma once

#include "game/screens/UIBase.h"

#include <string>
#include <vector>

namespace eng {
class Animation;
class Label;
} // namespace eng

namespace game {

// One day of the run: its number, done or not done (exactly one of the two shown).
class UIDaily3Item : public eng::Component {
  public:
    static constexpr const char* TEMPLATE_PATH = "Prefabs/UI_Daily3Item";
    static constexpr const char* DONE_ANI = "AM_Daily3_Done";

    eng::Label* uiDayLabel = nullptr;
    eng::GameObject* uiDoneGo = nullptr;
    eng::GameObject* uiUndoneGo = nullptr;
    eng::Animation* ani = nullptr;

    void SetDay(int number);
    void SetDone(bool done);
    void PlayDoneAni();
    bool IsDone() const;
};

// One row of the score list: number, date, score, the best-score icon and, on odd rows, a background.
class UIDaily3HistoryItem : public eng::Component {
  public:
    static constexpr const char* TEMPLATE_PATH = "Prefabs/UI_Daily3HistoryItem";

    eng::Label* uiNo = nullptr;
    eng::Label* uiDate = nullptr;
    eng::Label* uiScore = nullptr;
    eng::GameObject* uiIconGo = nullptr;
    eng::GameObject* uiBGGo = nullptr;

    void SetEntry(const std::string& date, const std::string& score);
};

// Each opening fills the days and rows from the stored window: a day with a score above 0 shows as
// done with its date and score; the other days show as not done with "--". The best icon marks the
// highest score, the earliest of equal ones, and only when that score is above 0.
class UIDaily3 : public UIDialog {
  public:
    eng::Button* uiTab1SelectBtn = nullptr;
    eng::Button* uiTab2SelectBtn = nullptr;
    eng::GameObject* uiTab1SelectedBtn = nullptr;
    eng::GameObject* uiTab2SelectedBtn = nullptr;
    eng::GameObject* uiTab1ContentGo = nullptr;
    eng::GameObject* uiTab2ContentGo = nullptr;
    eng::Button* uiConfirmBtn = nullptr;
    bool showTabBtn = true;
    std::vector<eng::GameObject*> uiDailyItemGoList;
    std::vector<eng::GameObject*> uiDailyHistoryItemGoList;
    std::vector<UIDaily3Item*> dayItems;
    std::vector<UIDaily3HistoryItem*> historyItems;

    static UIDaily3* Create(eng::GameObject* parent, int layout);
    void Start() override;
    void OnShow() override;
    void SelectTab(int tab);
    void OnConfirmBtn() { OnClose(); }

  private:
    void SetupItems();
};

} // namespace game
