// One day cell of the daily calendar: its number, crowns, selection mark and the marks of today.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/daily/CalendarDate.h"

#include <functional>

namespace eng {
class Animation;
class Label;
class Sprite;
} // namespace eng

namespace game {

// A cell is made from the template "Prefabs/Date" and reused for every month shown. At most one of
// the two crowns shows; while one does the day number is hidden. Touches reach onClick only through
// the cell's background, so a hidden cell cannot be touched.
class UIDate : public eng::Component {
  public:
    static constexpr const char* TEMPLATE_PATH = "Prefabs/Date";
    static constexpr const char* CROWN_ANI = "AM_DataGetCrown";
    static constexpr const char* PLATINUM_CROWN_ANI = "AM_DataGetCrown2";
    static constexpr float WIDTH = 76, HEIGHT = 66;

    int year = 0, month = 0, day = 0;
    bool clickable = false;

    eng::Label* uiNumber = nullptr;
    eng::GameObject* uiIconCrown = nullptr;
    eng::GameObject* uiIconPlatinumCrown = nullptr;
    eng::GameObject* uiTodayIcon = nullptr; // the selection mark
    eng::GameObject* uiBefore = nullptr;    // the look of a day that can be chosen
    eng::GameObject* uiNewTipGo = nullptr;  // "new" on today's unsolved challenge
    eng::GameObject* uiTodayMark = nullptr; // the ring around today's date
    eng::Sprite* uiBG_Light = nullptr;
    eng::Animation* ani = nullptr;
    std::function<void(UIDate*)> onClick;

    static UIDate* Create(eng::GameObject* parent, eng::Vec3 position);

    void Set(int y, int m, int d, bool isCrown, bool isPlatinumCrown, bool isSelected, bool isBefore);
    void ShowCrown(bool isShow, bool playAni);
    void ShowPlatinumCrown(bool isShow, bool playAni);
    void HideCrowns();
    bool IsShowCrown() const;
    bool IsShowPlatinumCrown() const;
    void Show(bool show);
    bool IsShown() const;
    void SetClickable(bool c) { clickable = c; }
    void SetSelected(bool selected);
    bool IsSelected() const;
    void ShowNewTip(bool show);
    void MarkToday(bool today);
    bool Equal(const CalendarDate& dt) const;
    CalendarDate Date() const { return {year, month, day}; }

  private:
    // Shows icon (the day number and the other crown hidden), brought in by clip with playAni.
    void ShowOneCrown(eng::GameObject* icon, eng::GameObject* other, const char* clip, bool isShow,
                      bool playAni);
};

} // namespace game
