// The daily challenge calendar.
#include "game/daily/UIDaily.h"

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widget.h"
#include "game/control/GameControl.h"
#include "game/control/UIAutoComplete.h"
#include "game/daily/DataDaily.h"
#include "game/daily/UIDaily30GetCrown.h"
#include "game/daily/UIDaily30GetMedal.h"
#include "game/daily/UIDailyInfo.h"
#include "game/daily/UIDate.h"
#include "game/deals/Utils.h"
#include "game/screens/ScreenParts.h"
#include "game/settings/GameSetting.h"
#include "game/util/GameAdHelper.h"

#include <algorithm>
#include <string>

namespace game {
namespace {
// Builds the daily challenge calendar and runs it: paging between two months, choosing a day,
// starting its game, and playing crown and medal rewards. Create makes all parts once; after that
// ShowMonthData refills the same cells from the daily records and ends by selecting a day, which
// updates the day panel. OnShow must run before paging or selecting, since it sets the date that
// "today" means for the whole visit. The month on display is kept in DataDaily, so it outlives a
// closing. Reward routines animate over the open calendar and finish by drawing the month again.
const eng::Color INK = eng::Color::Rgb(0x3a2a1a);

// Where the calendar's parts sit inside its frame, per layout: the grid on its own in portrait with
// the counts above and the day panel below; in landscape the grid on the left, the rest on the right.
struct Layout {
    float w, h;
    eng::Vec2 grid, summary, bar, panel, play, reminder;
};
constexpr Layout PORTRAIT{680, 1140, {0, -15}, {0, 420}, {0, 305}, {-90, -300}, {190, -300}, {0, -440}};
constexpr Layout LANDSCAPE{1200,      680,        {-290, -35}, {300, 190},
                           {300, 90}, {210, -55}, {300, -160}, {300, -255}};
constexpr float BAR_WIDTH = 440, BAR_HEIGHT = 24;

CalendarDate PreviousMonth(CalendarDate d) {
    // The day is set to 1 so that results compare equal to other first-of-month dates, as OnShow
    // does. From 2024-1-15 this gives 2023-12-1.
    return d.month == 1 ? CalendarDate{d.year - 1, 12, 1} : CalendarDate{d.year, d.month - 1, 1};
}

eng::GameObject* Image(eng::GameObject* parent, const std::string& name, const char* sprite, eng::Vec3 at,
                       float w, float h, int depth) {
    eng::Sprite* s = AddFrame(parent, name, sprite, at, w, h, depth);
    s->type = eng::Sprite::Type::Simple;
    return s->gameObject;
}

eng::Label* Text(eng::GameObject* parent, const std::string& name, const std::string& key, eng::Vec3 at,
                 float w, float size, eng::Label::Align align = eng::Label::Align::Center) {
    eng::Label* l = AddLabel(parent, name, key, at, w, size + 12, size, 3);
    l->color = INK;
    l->align = align;
    return l;
}
} // namespace

const char* UIDaily::GetMonthStr(int month) {
    static const char* const NAMES[] = {"January",   "February", "March",    "April",
                                        "May",       "June",     "July",     "August",
                                        "September", "October",  "November", "December"};
    // The name also serves as the localization key for the title and the day panel. A month
    // outside 1 to 12 gives an empty string.
    return month >= 1 && month <= 12 ? NAMES[month - 1] : "";
}

UIDaily* UIDaily::Create(eng::GameObject* parent, int layout, GameControl* control) {
    const Layout& L = layout == ScreenLayout::LANDSCAPE ? LANDSCAPE : PORTRAIT;
    eng::Panel* panel =
        AddScreenPanel(parent, std::string("UIDaily") + ScreenLayout::Suffix(layout), ScreenDepth::DIALOG);
    eng::GameObject* go = panel->gameObject;
    AddMask(go);
    eng::Sprite* frame = AddFrame(go, "Box", "Dialog_Frame", {0, 0, 0}, L.w, L.h, 1);
    frame->touchable = true; // a touch between the controls hides the medal tips
    eng::GameObject* box = frame->gameObject;
    auto* self = go->AddComponent<UIDaily>();
    self->control = control;
    box->AddComponent<eng::Button>()->onClick.push_back([self] { self->OnSpaceClick(); });

    // The header: month name between the page buttons, help and close in the corners.
    const float top = L.h / 2 - 52;
    AddFrame(box, "Header", "Dialog_Header", {0, top, 0}, 480, 72, 2);
    self->uiTitle = AddLabel(box, "uiTitle", "", {0, top, 0}, 300, 56, 40, 3);
    self->uiTitle->font = "bold";
    self->uiPageButtonPrv =
        AddIconButton(box, "uiPageButtonPrv", "Btn_Blue", "Icon_Arrow_Left", {-195, top, 0}, 64, 40, 4);
    self->uiPageButtonNext =
        AddIconButton(box, "uiPageButtonNext", "Btn_Blue", "Icon_Arrow_Right", {195, top, 0}, 64, 40, 4);
    self->uiCloseButton = AddCloseButton(box, {L.w / 2 - 48, L.h / 2 - 48, 0}, 4);
    self->uiInfoButton = AddIconButton(box, "uiInfoButton", "Btn_Blue", "Icon_Info",
                                       {-L.w / 2 + 48, L.h / 2 - 48, 0}, 72, 44, 4);

    // The counts: the top medal, this month's solved days of its length, all-time crowns.
    const eng::Vec2 s = L.summary;
    for (std::size_t i = 0; i < 3; ++i) {
        const char* medals[] = {"Medal_Bronze", "Medal_Silver", "Medal_Gold"};
        self->uiMedalTopIcon[i] =
            Image(box, "uiMedalTopIcon" + std::to_string(i), medals[i], {s.x - 240, s.y - 10, 0}, 66, 88, 4);
    }
    self->aniMedalIcon = box->AddComponent<eng::Animation>();
    eng::AnimationClip pulse;
    pulse.name = MEDAL_ANI;
    pulse.length = 0.8f;
    for (std::size_t i = 0; i < 3; ++i) {
        eng::AnimationTrack t;
        // The track finds its icon by child name below the box, so these names must match the ones
        // given to the icons above.
        t.path = "uiMedalTopIcon" + std::to_string(i);
        t.property = eng::AnimationTrack::Property::Scale;
        // The icon grows from a fifth of its size to one and a half times by 0.4 seconds, then
        // settles at normal size at 0.8.
        t.keys = {{0, {0.2f, 0.2f, 1}}, {0.4f, {1.5f, 1.5f, 1}}, {0.8f, {1, 1, 1}}};
        pulse.tracks.push_back(t);
    }
    self->aniMedalIcon->AddClip(pulse);
    Text(box, "MonthCaption", "THIS MONTH", {s.x - 60, s.y + 24, 0}, 200, 24);
    self->uiMonthWinTimes =
        Text(box, "uiMonthWinTimes", "", {s.x - 100, s.y - 14, 0}, 70, 40, eng::Label::Align::Right);
    self->uiMonthWinTimes->font = "bold";
    Text(box, "Of", "", {s.x - 60, s.y - 14, 0}, 20, 34)->SetText("/");
    self->uiTotalDays =
        Text(box, "uiTotalDays", "", {s.x - 20, s.y - 14, 0}, 70, 34, eng::Label::Align::Left);
    Text(box, "AllCaption", "ALL TIME", {s.x + 160, s.y + 24, 0}, 200, 24);
    Image(box, "AllCrown", "Crown", {s.x + 125, s.y - 14, 0}, 44, 36, 4);
    self->uiAllWinTimes =
        Text(box, "uiAllWinTimes", "", {s.x + 200, s.y - 14, 0}, 100, 40, eng::Label::Align::Left);
    self->uiAllWinTimes->font = "bold";

    // The progress bar with its three medals; each medal opens its tip.
    const eng::Vec2 b = L.bar;
    self->barWidth = BAR_WIDTH;
    // The bar's left end, not its centre, is the fixed point for everything on it. In portrait it
    // is 0 - 220 - 20 = -240, so the bar runs to 200.
    const float barLeft = b.x - BAR_WIDTH / 2 - 20;
    AddFrame(box, "ProgressTrack", "Bar_Progress_BG", {barLeft + BAR_WIDTH / 2, b.y, 0}, BAR_WIDTH,
             BAR_HEIGHT, 3);
    // The fill starts with no width, centred exactly on the left end. ShowMedals relies on this,
    // because it works out the left end from the fill's position and width.
    self->uiProgress = AddFrame(box, "uiProgress", "Bar_Progress_Fill", {barLeft, b.y, 0}, 0, BAR_HEIGHT, 4);
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        // All three medals start at the right end of the bar; ShowMedals moves each to its target
        // day.
        eng::GameObject* area = Image(box, "uiMedalTipBoxParent" + n, "Medal_Locked",
                                      {barLeft + BAR_WIDTH, b.y + 6, 0}, 45, 60, 5);
        area->GetComponent<eng::Sprite>()->touchable = true;
        self->uiMedalTipBoxParent[i] = area->AddComponent<eng::Button>();
        self->uiMedalTipBoxParent[i]->onClick.push_back(
            [self, i] { self->OnMedalTipClick(static_cast<int>(i)); });
        const char* medals[] = {"Medal_Bronze", "Medal_Silver", "Medal_Gold"};
        // The coloured medal lies over the locked one and is switched on when earned, so the
        // locked picture needs no switching.
        self->uiMedalBarIcon[i] = Image(area, "uiMedalBarIcon" + n, medals[i], {0, 0, 0}, 45, 60, 6);
        eng::Sprite* tip = AddFrame(box, "uiMedalTipBox" + n, "Tip_Box", {0, b.y - 100, 0}, 250, 96, 20);
        self->uiMedalTipBox[i] = tip->gameObject;
        self->uiMedalTipBoxStatus[i] = AddLabel(tip->gameObject, "Status", "", {0, 20, 0}, 230, 34, 26, 21);
        self->uiMedalTipBoxProgress[i] =
            AddLabel(tip->gameObject, "Progress", "", {0, -20, 0}, 230, 34, 26, 21);
        self->uiMedalTipBoxProgress[i]->font = "bold";
        self->labelFields["uiMedalTipBoxStatus" + n] = self->uiMedalTipBoxStatus[i];
        self->labelFields["uiMedalTipBoxProgress" + n] = self->uiMedalTipBoxProgress[i];
        self->buttonFields["uiMedalTipBoxParent" + n] = self->uiMedalTipBoxParent[i];
        self->objectFields["uiMedalTipBox" + n] = tip->gameObject;
    }

    // The grid: weekday initials over 6 rows of 7 cells.
    const float left = L.grid.x - 3 * CELL_PITCH_X, firstRow = L.grid.y + 2.5f * CELL_PITCH_Y;
    for (int c = 0; c < COLUMNS; ++c) {
        Text(box, "Weekday" + std::to_string(c), "WEEKDAY_" + std::to_string(c),
             {left + CELL_PITCH_X * static_cast<float>(c), firstRow + 52, 0}, CELL_PITCH_X, 24);
    }
    self->dateObjParent = box->CreateChild("dateObjParent");
    self->dateObjParent->localPosition = {left, firstRow, 0};
    for (int i = 0; i < CELLS; ++i) {
        // Cells are filled row by row, so index 16 is row 2, column 2. ShowMonthData relies on
        // this order when it turns a cell index into a day.
        const float r = static_cast<float>(i / COLUMNS), c = static_cast<float>(i % COLUMNS);
        UIDate* cell = UIDate::Create(self->dateObjParent, {CELL_PITCH_X * c, -CELL_PITCH_Y * r, 0});
        cell->onClick = [self](UIDate* d) { self->OnDateClick(d); };
        self->dateList.push_back(cell);
    }

    // The day panel and its three play buttons, of which one shows.
    const eng::Vec2 p = L.panel;
    const char* crowns[] = {"Crown_None", "Crown", "Crown_Platinum"};
    for (std::size_t i = 0; i < 3; ++i) {
        self->uiDayStateIcon[i] =
            Image(box, "uiDayStateIcon" + std::to_string(i), crowns[i], {p.x - 130, p.y, 0}, 67, 55, 4);
    }
    self->uiDayTitle = Text(box, "uiDayTitle", "", {p.x + 20, p.y + 18, 0}, 220, 34);
    self->uiDayTitle->font = "bold";
    self->uiDayState = Text(box, "uiDayState", "", {p.x + 20, p.y - 22, 0}, 220, 28);
    // The three buttons share this spot, and DayPanel keeps one of them active at a time.
    const eng::Vec3 at{L.play.x, L.play.y, 0};
    self->uiPlayButton = AddTextButton(box, "uiPlayButton", "Btn_Green", "PLAY", at, 220, 84, 4);
    self->uiUnlockPlayButton =
        AddTextButton(box, "uiUnlockPlayButton", "Btn_Orange", "UNLOCK_PLAY", at, 220, 84, 4);
    self->uiReplayButton = AddTextButton(box, "uiReplayButton", "Btn_Blue", "REPLAY", at, 220, 84, 4);

    // The reminder switch; the button under it only passes the finger to the toggle.
    const eng::Vec2 rm = L.reminder;
    Text(box, "ReminderCaption", "DAILY REMINDER", {rm.x - 70, rm.y, 0}, 300, 28, eng::Label::Align::Left);
    eng::Sprite* off = AddFrame(box, "uiCheckToggle", "Toggle_Off", {rm.x + 170, rm.y, 0}, 84, 48, 4);
    off->type = eng::Sprite::Type::Simple;
    off->touchable = true;
    eng::GameObject* on = Image(off->gameObject, "Checkmark", "Toggle_On", {0, 0, 0}, 84, 48, 5);
    self->uiCheckToggle = off->gameObject->AddComponent<eng::Toggle>();
    self->uiCheckToggle->checkmark = on;
    eng::Button* toggleFinger = off->gameObject->AddComponent<eng::Button>();

    self->uiGetCrown = UIDaily30GetCrown::Create(box, L.w, L.h);
    self->uiGetMedal = UIDaily30GetMedal::Create(box, L.w, L.h);
    self->uiDailyInfo = UIDailyInfo::Create(parent, layout);

    // Set-up: the stored reminder, then the bindings.
    GameSetting* settings = GameSetting::Instance();
    // The stored value is set before the change handler is added, so opening the calendar does not
    // count as the player changing the setting. The checkmark is therefore matched by hand on the
    // next line.
    self->uiCheckToggle->SetValue(settings && settings->notify == 1, false);
    on->SetActive(self->uiCheckToggle->Value());
    self->uiCheckToggle->onChange.push_back([self](bool v) { self->OnNotifyChange(v); });
    self->uiPageButtonNext->onClick.push_back([self] { self->OnNextBtn(); });
    self->uiPageButtonPrv->onClick.push_back([self] { self->OnPrvBtn(); });
    self->uiPlayButton->onClick.push_back([self] { self->OnPlayBtn(); });
    self->uiUnlockPlayButton->onClick.push_back([self] { self->OnUnlockPlayBtn(); });
    self->uiReplayButton->onClick.push_back([self] { self->OnPlayBtn(); });
    self->uiCloseButton->onClick.push_back([self] { self->OnCloseBtn(); });
    self->uiInfoButton->onClick.push_back([self] { self->OnInfoBtn(); });

    self->buttonFields.insert({{"uiPageButtonNext", self->uiPageButtonNext},
                               {"uiPageButtonPrv", self->uiPageButtonPrv},
                               {"uiPlayButton", self->uiPlayButton},
                               {"uiUnlockPlayButton", self->uiUnlockPlayButton},
                               {"uiReplayButton", self->uiReplayButton},
                               {"uiCloseButton", self->uiCloseButton},
                               {"uiInfoButton", self->uiInfoButton},
                               {"uiCheckToggle", toggleFinger},
                               {"uiSpace", box->GetComponent<eng::Button>()}});
    self->labelFields.insert({{"uiTitle", self->uiTitle},
                              {"uiDayTitle", self->uiDayTitle},
                              {"uiDayState", self->uiDayState},
                              {"uiMonthWinTimes", self->uiMonthWinTimes},
                              {"uiAllWinTimes", self->uiAllWinTimes},
                              {"uiTotalDays", self->uiTotalDays}});

    self->ani = box->AddComponent<eng::Animation>();
    AddBoxClips(self->ani, self->openAniName, self->closeAniName, 0.2f);
    self->closeWait = 0.25f;
    self->HideMedalTips();
    return self;
}

// --- showing months ---

void UIDaily::OnShow() {
    PlayOpen();
    uiGetCrown->Show(false);
    uiGetMedal->Show(false, 0);
    // Read once per opening and used by paging, drawing and the play buttons, so a visit that runs
    // past midnight keeps one consistent date.
    today = CalendarDate::Today();
    DataDaily* data = DataDaily::Instance();
    const CalendarDate shown{data->showingYear, data->showingMonth, 1};
    const CalendarDate current{today.year, today.month, 1};
    // A month shown before is shown again while it can still be reached from today.
    if (shown.year != 0 && shown.month != 0 && (shown == current || shown == PreviousMonth(current))) {
        ShowMonthData(shown.year, shown.month, false, false);
        SetPageButtons(shown == current);
    } else {
        OnNextBtn();
    }
    if (control) {
        control->isDailUI = true;
        // The auto-complete offer is put away while the calendar is open, and the flag lets
        // OnCloseBtn bring it back.
        isAutoComplete = control->uiAutoComplete && control->uiAutoComplete->IsShowing();
        if (isAutoComplete) {
            control->uiAutoComplete->Show(false, nullptr);
        }
    }
}

void UIDaily::SetPageButtons(bool currentMonth) {
    // Just two months can be reached, so one arrow is active: back from the current month, or
    // forward from the previous one.
    uiPageButtonNext->gameObject->SetActive(!currentMonth);
    uiPageButtonPrv->gameObject->SetActive(currentMonth);
}

void UIDaily::OnNextBtn() {
    // Passing isNext makes a fully solved month select its latest day instead of keeping an
    // earlier selection.
    ShowMonthData(today.year, today.month, false, true);
    SetPageButtons(true);
}

void UIDaily::OnPrvBtn() {
    const CalendarDate prev = PreviousMonth(today);
    ShowMonthData(prev.year, prev.month, false, false);
    SetPageButtons(false);
}

// Draws one month and selects a day in it. With isShowBefore the previous month is drawn first
// through OnPrvBtn, and the given month then replaces it, including the values in DataDaily. Cells
// are reused between months, so a cell's date changes here.
void UIDaily::ShowMonthData(int year, int month, bool isShowBefore, bool isNext) {
    HideMedalTips();
    if (isShowBefore) {
        OnPrvBtn();
    }
    DataDaily* data = DataDaily::Instance();
    data->showingYear = year;
    data->showingMonth = month;
    uiTitle->SetKey(GetMonthStr(month));
    const int days = eng::DaysInMonth(year, month), first = eng::DayOfWeek(year, month, 1);
    showingDays = days;
    uiTotalDays->SetText(std::to_string(days));
    const bool todaysMonth = year == today.year && month == today.month;
    // Grid index of the last day that may be chosen. For a month starting in column 5 with today
    // the 10th, it is 5 + 10 - 1 = 14, and the loop turns 14 back into day 10. Other months run to
    // their last day.
    const int last = first + (todaysMonth && !isShowBefore ? today.day : days) - 1;

    const int solved = data->GetCompleteCount(year, month);
    ShowMedals(solved, days);
    uiMonthWinTimes->SetText(std::to_string(solved));
    uiAllWinTimes->SetText(std::to_string(data->allTimeCrown()));

    UIDate* chosen = nullptr;
    bool unsolvedSeen = false;
    for (int i = 0; i < CELLS; ++i) {
        UIDate* cell = dateList[static_cast<std::size_t>(i)];
        const int d = i - first + 1;
        if (d < 1 || d > days) {
            cell->Show(false);
            cell->SetClickable(false);
            continue;
        }
        cell->Show(true);
        cell->Set(year, month, d, false, false, false, !todaysMonth || i <= last);
        cell->MarkToday(CalendarDate{year, month, d} == today);
        // Days after today stay visible but cannot be chosen, and the loop skips their scores.
        cell->SetClickable(!todaysMonth || i <= last);
        if (!cell->clickable) {
            continue;
        }
        if (data->GetScore(year, month, d) > 0) {
            cell->ShowCrown(true, false);
            // The latest unsolved day wins. A solved day is taken only with isNext and before an
            // unsolved one turns up. With days 1, 2 and 5 solved out of five, day 4 is chosen;
            // with all five solved, isNext gives day 5, and otherwise nothing is chosen yet.
            if (isNext && !unsolvedSeen) {
                chosen = cell;
            }
        } else {
            unsolvedSeen = true;
            chosen = cell;
        }
    }
    if (todaysMonth && !data->Solved(today.year, today.month, today.day)) {
        dateList[static_cast<std::size_t>(last)]->ShowNewTip(true);
    }
    // Without a day of its own this render, the month keeps a selection made in it before, and
    // otherwise takes its last choosable day: the panel and the play buttons always name a day shown.
    if (!chosen) {
        // The pointer alone proves nothing, because its cell may hold another date after the
        // redraw. The separately stored selectedDay tells whether it is still the day the player
        // picked.
        const bool kept = selectedDate && selectedDate->clickable && selectedDate->Equal(selectedDay);
        chosen = kept ? selectedDate : dateList[static_cast<std::size_t>(last)];
    }
    Select(chosen);
}

void UIDaily::ShowMedals(int solved, int days) {
    const int targets[] = {MEDAL_DAYS[0], MEDAL_DAYS[1], days};
    // Recovers the fixed left end from the current fill, so it has to be read before the width
    // changes below. At half progress the fill is 220 wide and centred at -130 in portrait, and
    // -130 - 110 gives -240 again.
    const float barLeft = uiProgress->gameObject->localPosition.x - uiProgress->width / 2;
    progress = days > 0 ? std::min(1.0f, static_cast<float>(solved) / static_cast<float>(days)) : 0;
    // Ends as the highest medal earned; -1 matches no icon, so the summary then shows none.
    int top = -1;
    for (std::size_t i = 0; i < 3; ++i) {
        const bool earned = solved >= targets[i];
        uiMedalBarIcon[i]->SetActive(earned);
        top = earned ? static_cast<int>(i) : top;
        eng::GameObject* area = uiMedalTipBoxParent[i]->gameObject;
        area->localPosition.x =
            barLeft + barWidth * static_cast<float>(targets[i]) / static_cast<float>(days);
        // The tip follows its medal but its centre stays 95 inside the bar's ends. In portrait a
        // medal at 200 gets its tip at 105.
        uiMedalTipBox[i]->localPosition.x =
            std::clamp(area->localPosition.x, barLeft + 95, barLeft + barWidth - 95);
    }
    for (std::size_t i = 0; i < 3; ++i) {
        uiMedalTopIcon[i]->SetActive(static_cast<int>(i) == top);
    }
    uiProgress->width = barWidth * progress;
    // Sprites are placed by their centre, so moving it by half the width lets the bar grow to the
    // right from a fixed left end.
    uiProgress->gameObject->localPosition.x = barLeft + uiProgress->width / 2;
    uiProgress->gameObject->SetActive(progress > 0);
}

// --- the selected day ---

void UIDaily::Select(UIDate* cell) {
    if (selectedDate && selectedDate != cell) {
        selectedDate->SetSelected(false);
    }
    selectedDate = cell;
    // The date is copied because the cell may be given another one when a month is drawn.
    selectedDay = cell->Date();
    cell->SetSelected(true);
    SetDayStateIcon(cell);
    SetSelectedData(cell->year, cell->month, cell->day, false);
}

void UIDaily::SetDayStateIcon(const UIDate* cell) {
    // The number follows the order of the icons made in Create: none, crown, platinum.
    const std::size_t shown = cell->IsShowCrown() ? 1 : cell->IsShowPlatinumCrown() ? 2 : 0;
    for (std::size_t i = 0; i < 3; ++i) {
        uiDayStateIcon[i]->SetActive(i == shown);
    }
}

void UIDaily::OnDateClick(UIDate* cell) {
    HideMedalTips();
    // Tips are closed even when the touched cell is then ignored as hidden or not choosable.
    if (!cell || !cell->IsShown() || !cell->clickable) {
        return;
    }
    Select(cell);
}

void UIDaily::SetSelectedData(int year, int month, int day, bool /*isShowBefore*/) {
    const CalendarDate date{year, month, day};
    const int score = DataDaily::Instance()->GetScore(year, month, day);
    for (UIDate* cell : dateList) {
        cell->SetSelected(cell->Equal(date));
    }
    uiDayTitle->SetText(Utils::GetLocalizationValue(GetMonthStr(month)) + " " + std::to_string(day));
    eng::Log("UIDaily select " + date.ToString() + " score = " + std::to_string(score));
    // Several selections can happen within one frame, for example when ShowMonthData draws two
    // months. Stopping the waiting routine leaves just the last date to fill the panel.
    if (panelRoutine != 0) {
        StopRoutine(panelRoutine);
    }
    panelRoutine = StartRoutine(DayPanel(date, score));
}

eng::Routine UIDaily::DayPanel(CalendarDate date, int score) {
    co_await eng::NextFrame{};
    // Cleared as soon as the wait is over, so a later selection does not try to stop a finished
    // routine. No further wait follows, so the panel is updated in one go.
    panelRoutine = 0;
    const bool solved = score > 0;
    uiDayState->SetKey(solved ? "solved" : "unsolved");
    // The three conditions exclude each other and cover all cases: a solved day offers a replay,
    // an unsolved today plays directly, and an unsolved other day goes through the unlock button.
    uiReplayButton->gameObject->SetActive(solved);
    uiPlayButton->gameObject->SetActive(!solved && date == today);
    uiUnlockPlayButton->gameObject->SetActive(!solved && !(date == today));
}

void UIDaily::OnPlayBtn() {
    const CalendarDate day = selectedDate ? selectedDate->Date() : today;
    GameControl* gc = control;
    // Set before OnClose. The day is captured by value, so a later change of selection cannot
    // alter which game starts, and the lambda does not need the dialog itself.
    closeCallback = [gc, day] {
        if (gc) {
            gc->ShowTable(true);
            gc->StartDailyGame(day);
        }
    };
    GameAdHelper::LogEvent("Daily_New");
    OnClose();
    if (control) {
        control->isDailUI = false;
        control->isPause = false;
    }
}

void UIDaily::OnCloseBtn() {
    if (isAutoComplete && control) {
        control->ShowAutoComplete();
    }
    // Cleared so that closing a second time does not bring the offer up again.
    isAutoComplete = false;
    OnClose();
    if (control) {
        control->isDailUI = false;
        control->isPause = false;
    }
}

void UIDaily::OnEscapeKeyDown() {
    // While the info page is open the key goes to it, and the calendar stays open.
    if (uiDailyInfo && uiDailyInfo->IsShowing()) {
        uiDailyInfo->OnEscapeKeyDown();
        return;
    }
    OnCloseBtn();
}

void UIDaily::OnDisable() {
    UIDialog::OnDisable();
    // The info page was created under the calendar's parent, not under the calendar, so it does
    // not go inactive along with it and is closed here. The qualified call runs the base class's
    // Show and not an override.
    if (uiDailyInfo && uiDailyInfo->IsShowing()) {
        uiDailyInfo->CompleteClose();
        uiDailyInfo->UIBase::Show(false);
    }
}

void UIDaily::OnInfoBtn() {
    HideMedalTips();
    uiDailyInfo->Show(true, nullptr);
}

void UIDaily::OnNotifyChange(bool on) {
    HideMedalTips();
    GameSetting* settings = GameSetting::Instance();
    // Writes the settings only when the value really changes.
    if (settings && settings->notify != (on ? 1 : 0)) {
        settings->notify = on ? 1 : 0;
        settings->Save();
    }
}

// --- medal tips ---

void UIDaily::HideMedalTips() {
    for (eng::GameObject* tip : uiMedalTipBox) {
        tip->SetActive(false);
    }
}

void UIDaily::OnMedalTipClick(int index) {
    if (!selectedDate || index < 0 || index > 2) {
        return;
    }
    // The first two medals have fixed targets; the third needs the whole month, so its target is
    // the length of the selected day's month.
    const int target =
        index < 2 ? MEDAL_DAYS[index] : eng::DaysInMonth(selectedDate->year, selectedDate->month);
    const int solved = DataDaily::Instance()->GetCompleteCount(selectedDate->year, selectedDate->month);
    HideMedalTips();
    uiMedalTipBox[static_cast<std::size_t>(index)]->SetActive(true);
    StartRoutine(MedalTip(index, solved, target));
}

eng::Routine UIDaily::MedalTip(int index, int solved, int target) {
    co_await eng::NextFrame{};
    const auto i = static_cast<std::size_t>(index);
    const bool reached = solved >= target;
    uiMedalTipBoxStatus[i]->SetKey(reached ? "solved" : "unsolved");
    // The count stops at the target: with a target of 10, 12 solved days read "10 / 10" and 7 read
    // "7 / 10".
    uiMedalTipBoxProgress[i]->SetText(std::to_string(reached ? target : solved) + " / " +
                                      std::to_string(target));
}

// --- rewards ---

void UIDaily::ShowUIDailyWinCrownAni(CalendarDate dt, bool topScore, std::function<void()> callback) {
    Show(true, std::move(callback));
    eng::Log("UIDaily crown reward " + dt.ToString() + (topScore ? " platinum" : ""));
    StartRoutine(CrownReward(dt, topScore));
}

eng::Routine UIDaily::CrownReward(CalendarDate dt, bool topScore) {
    // Drawing the month gives a crown to each choosable day with a score, so the won day's crown
    // is taken off first and can appear after the reward animation.
    for (UIDate* cell : dateList) {
        if (cell->Equal(dt)) {
            cell->HideCrowns();
        }
    }
    uiGetCrown->Show(true);
    co_await eng::Seconds{3};
    uiGetCrown->Show(false);
    DataDaily* data = DataDaily::Instance();
    // The player may have paged during the three seconds; the crown is put back only if the won
    // day's month is still on display.
    if (data->showingYear == dt.year && data->showingMonth == dt.month) {
        for (UIDate* cell : dateList) {
            if (cell->Equal(dt)) {
                topScore ? cell->ShowPlatinumCrown(true, true) : cell->ShowCrown(true, true);
            }
        }
    }
    co_await eng::Seconds{1};
    if (dt.day == 1) {
        // After a win on the 1st the calendar moves to the month before today's. OnPrvBtn updates
        // the showing values first, so the next call reads and draws that earlier month.
        OnPrvBtn();
        ShowMonthData(data->showingYear, data->showingMonth, true, false);
    } else {
        ShowMonthData(data->showingYear, data->showingMonth, false, false);
    }
}

void UIDaily::ShowUIDailyWinMedalAni(int days, std::function<void()> callback) {
    Show(true, std::move(callback));
    StartRoutine(MedalReward(days));
}

eng::Routine UIDaily::MedalReward(int days) {
    for (eng::GameObject* icon : uiMedalTopIcon) {
        icon->SetActive(false);
    }
    // days is the number of solved days that earned the medal. A count matching neither fixed
    // target is taken as the full-month medal, index 2.
    const int index = days == MEDAL_DAYS[0] ? 0 : days == MEDAL_DAYS[1] ? 1 : 2;
    uiGetMedal->Show(true, index);
    co_await eng::Seconds{3};
    uiGetMedal->Show(false, index);
    // The summary icons were hidden during the reward, so the new medal now appears alone.
    for (std::size_t i = 0; i < uiMedalTopIcon.size(); ++i) {
        uiMedalTopIcon[i]->SetActive(static_cast<int>(i) == index);
    }
    aniMedalIcon->Play(MEDAL_ANI);
    // Longer than the 0.8 second pulse, so the animation finishes before the month is drawn again
    // and the icons are set from the records.
    co_await eng::Seconds{1};
    DataDaily* data = DataDaily::Instance();
    ShowMonthData(data->showingYear, data->showingMonth, false, false);
}

} // namespace game
