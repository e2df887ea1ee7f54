// The game-won screen.
#include "game/stats/UIGameWin.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widget.h"
#include "game/control/GameControl.h"
#include "game/daily/DataDaily.h"
#include "game/deals/Utils.h"
#include "game/screens/Messenger.h"
#include "game/screens/ScreenParts.h"
#include "game/screens/SoundManager.h"
#include "game/screens/UIConstantString.h"
#include "game/settings/DataInvite.h"
#include "game/settings/DataManager.h"
#include "game/settings/GameSaveData.h"
#include "game/settings/GameSetting.h"
#include "game/stats/ScoreStats.h"
#include "game/stats/Stats.h"
#include "game/stats/TotalStats.h"
#include "game/util/GameAdHelper.h"

#include <string>

namespace game {
namespace {
// Builds the win screen and turns a finished game into stored records and displayed figures.
// SetData is the core: it stops the clock, adds the win bonus, compares the result with the old
// bests, stores it, and starts the record animation. For a daily game it may leave a reward in
// confirmCallback, which the OK and close buttons send before hiding the screen. While playingAni
// is set, those buttons and the new-game buttons do nothing. Show switches the screen on and off,
// keeps the control's isGameEndUI in step and counts the completed game.
constexpr float W = 620, H = 660;
constexpr float ROW_W = 520, ROW_H = 76;
const eng::Color INK = eng::Color::Rgb(0x3a2a1a);
const eng::Color GOLD = eng::Color::Rgb(0xf2b705);

// Stays silent when there is no SoundManager.
void Play(const char* sound) {
    if (SoundManager* sm = SoundManager::Instance()) {
        sm->PlaySound(sound);
    }
}

// A star's pop: from nothing past its size and back.
eng::AnimationClip BestClip() {
    eng::AnimationClip c;
    // PlayGetBestRecords starts the clip by this name.
    c.name = UIGameWin::BEST_ANI;
    c.length = 0.5f;
    eng::AnimationTrack scale;
    scale.property = eng::AnimationTrack::Property::Scale;
    // The star overshoots to 135% at 0.3 and ends at scale 1 on the clip's last moment, so it
    // rests at its normal size.
    scale.keys = {{0, {0.2f, 0.2f, 1}}, {0.3f, {1.35f, 1.35f, 1}}, {0.5f, {1, 1, 1}}};
    c.tracks = {scale};
    return c;
}

// Hands the parts of one row back to Create, which spreads them over the screen's own fields. The
// animation sits on the star, so playing it leaves the rest of the row still.
struct ResultRow {
    eng::Label* value;
    eng::GameObject* bar;
    eng::GameObject* star;
    eng::Animation* ani;
};

// One figure of the game: its record bar behind, caption, value and the star of a new best.
ResultRow AddResultRow(eng::GameObject* box, const std::string& name, const char* captionKey, float y) {
    eng::Sprite* plate = AddFrame(box, name + "Row", "Panel_Inner", {0, y, 0}, ROW_W, ROW_H, 2);
    eng::GameObject* row = plate->gameObject;
    eng::Sprite* bar = AddFrame(row, "RecordBar", "Bar_Progress_Fill", {0, 0, 0}, ROW_W - 8, ROW_H - 10, 3);
    eng::Label* caption = AddLabel(row, "Caption", captionKey, {-ROW_W / 2 + 170, 0, 0}, 220, 44, 32, 5);
    caption->font = "bold";
    caption->align = eng::Label::Align::Left;
    caption->color = INK;
    eng::Label* value = AddLabel(row, name, "", {ROW_W / 2 - 130, 0, 0}, 220, 48, 38, 5);
    value->font = "bold";
    value->align = eng::Label::Align::Right;
    value->color = INK;
    eng::Sprite* star = AddFrame(row, "RecordStar", "Icon_Star", {-ROW_W / 2 + 38, 0, 0}, 52, 52, 6);
    star->type = eng::Sprite::Type::Simple;
    star->color = eng::Color::Rgb(0xd84315);
    auto* ani = star->gameObject->AddComponent<eng::Animation>();
    ani->AddClip(BestClip());
    // Bar and star stay hidden until PlayGetBestRecords finds this figure to be a new best.
    bar->gameObject->SetActive(false);
    star->gameObject->SetActive(false);
    return {value, bar->gameObject, star->gameObject, ani};
}

// Puts a caption with its value 42 below it and returns the value label. Only that label is kept
// by the screen; the caption does not change after this.
eng::Label* AddBestFigure(eng::GameObject* box, const std::string& name, const char* captionKey, float x,
                          float y) {
    eng::Label* caption = AddLabel(box, name + "Caption", captionKey, {x, y, 0}, 260, 36, 26, 3);
    caption->color = INK;
    eng::Label* value = AddLabel(box, name, "", {x, y - 42, 0}, 260, 48, 38, 3);
    value->font = "bold";
    value->color = INK;
    return value;
}
} // namespace

UIGameWin* UIGameWin::Create(eng::GameObject* parent, GameControl* control) {
    eng::Panel* panel = AddScreenPanel(parent, "UIGameWin", ScreenDepth::DIALOG);
    eng::GameObject* go = panel->gameObject;
    AddMask(go);
    eng::Sprite* frame = AddFrame(go, "Box", "Dialog_Frame", {0, 0, 0}, W, H, 1);
    eng::GameObject* box = frame->gameObject;
    auto* self = go->AddComponent<UIGameWin>();
    self->control = control;
    AddFrame(box, "Header", "Dialog_Header", {0, H / 2 - 52, 0}, W - 160, 76, 2);
    eng::Label* title = AddLabel(box, "uiTitle", "YOU WIN", {0, H / 2 - 52, 0}, W - 200, 60, 44, 3);
    title->font = "bold";
    eng::Sprite* crown = AddFrame(box, "uiGetCrownAniGo", "Crown", {-W / 2 + 70, H / 2 - 52, 0}, 72, 72, 4);
    crown->type = eng::Sprite::Type::Simple;
    self->uiGetCrownAniGo = crown->gameObject;
    self->uiGetCrownAniGo->SetActive(false);

    self->uiCloseBtn = AddCloseButton(box, {W / 2 - 46, H / 2 - 46, 0}, 5);

    // Rows top to bottom: score, time, moves; the bars and stars are indexed moves, score, time.
    ResultRow score = AddResultRow(box, "uiScore", "SCORE", 170);
    ResultRow time = AddResultRow(box, "uiTime", "TIME", 80);
    ResultRow moves = AddResultRow(box, "uiMoves", "MOVES", -10);
    self->uiScore = score.value;
    self->uiTime = time.value;
    self->uiMoves = moves.value;
    self->uiRecordBar = {moves.bar, score.bar, time.bar};
    self->uiRecordStar = {moves.star, score.star, time.star};
    self->bestMoveAni = moves.ani;
    self->bestScoreAni = score.ani;
    self->bestTimeAni = time.ani;
    self->uiTodayBest = AddBestFigure(box, "uiTodayBest", "TODAY'S BEST", -140, -80);
    self->uiRecord = AddBestFigure(box, "uiRecord", "RECORD", 140, -80);

    eng::GameObject* buttons = box->CreateChild("uiNomalButtons");
    buttons->localPosition = {0, -H / 2 + 80, 0};
    self->uiNomalButtons = buttons;
    // This button and the pair after it cover the same stretch: 340 wide around -50 against 220
    // around -160 and 200 around 70. SetData shows the pair for a daily game and the single button
    // otherwise.
    self->uiNewGameBtn =
        AddTextButton(buttons, "uiNewGameBtn", "Btn_Green", "NEW GAME", {-50, 0, 0}, 340, 88, 4);
    self->uiConformBtn = AddTextButton(buttons, "uiConformBtn", "Btn_Green", "OK", {-160, 0, 0}, 220, 88, 4);
    self->uiNewGameBtn2 =
        AddTextButton(buttons, "uiNewGameBtn2", "Btn_Blue", "NEW GAME", {70, 0, 0}, 200, 88, 4);
    self->uiInviteBtn =
        AddIconButton(buttons, "uiInviteBtn", "Btn_Orange", "Icon_Share", {W / 2 - 70, 0, 0}, 88, 52, 4);
    eng::Sprite* mark =
        AddFrame(self->uiInviteBtn->gameObject, "uiTipInviteGo", "White", {32, 32, 0}, 22, 22, 8);
    mark->color = eng::Color::Rgb(0xe53935);
    self->uiTipInviteGo = mark->gameObject;
    self->uiTipInviteGo->SetActive(false);

    self->uiConformBtn->onClick.push_back([self] { self->OnConfrimBtn(); });
    // Closing does the same as OK, so a waiting daily reward is sent either way.
    self->uiCloseBtn->onClick.push_back([self] { self->OnConfrimBtn(); });
    self->uiNewGameBtn->onClick.push_back([self] { self->OnNewGameBtn(); });
    self->uiNewGameBtn2->onClick.push_back([self] { self->OnNewGameBtn(); });
    self->uiInviteBtn->onClick.push_back([self] { self->OnInviteBtn(); });
    self->ani = box->AddComponent<eng::Animation>();
    AddBoxClips(self->ani, SHOW_ANI, "AM_GameWin_Hide", 0.3f);

    self->uiScore->SetText("0");
    self->uiTime->SetText("00:00");
    self->uiMoves->SetText("0");
    self->playingAni = false;

    for (eng::Button* b :
         {self->uiConformBtn, self->uiCloseBtn, self->uiNewGameBtn, self->uiNewGameBtn2, self->uiInviteBtn}) {
        // The key is the object's own name, so renaming a button where it is created also changes
        // its key here.
        self->buttonFields[b->gameObject->name] = b;
    }
    for (eng::Label* l : {self->uiScore, self->uiTime, self->uiMoves, self->uiTodayBest, self->uiRecord}) {
        self->labelFields[l->gameObject->name] = l;
    }
    // Has to follow the order in which uiRecordBar and uiRecordStar were filled, or a key such as
    // uiRecordBarMoves would lead to another row's bar.
    const char* names[] = {"Moves", "Score", "Time"};
    for (std::size_t i = 0; i < 3; ++i) {
        self->objectFields[std::string("uiRecordBar") + names[i]] = self->uiRecordBar[i];
        self->objectFields[std::string("uiRecordStar") + names[i]] = self->uiRecordStar[i];
    }
    self->objectFields["uiNomalButtons"] = buttons;
    self->objectFields["uiTipInviteGo"] = self->uiTipInviteGo;
    self->objectFields["uiGetCrownAniGo"] = self->uiGetCrownAniGo;
    return self;
}

void UIGameWin::Show(bool show) {
    if (!show) {
        gameObject->SetActive(false);
        // The control's flag changes in both directions here, so hiding the screen by other means
        // would leave it set.
        if (control) {
            control->isGameEndUI = false;
        }
        return;
    }
    gameObject->SetAsLastSibling();
    gameObject->SetActive(true);
    SetMaskActive(gameObject, true);
    Play(VICTORY_SOUND);
    ani->Play(SHOW_ANI);
    if (control) {
        control->isGameEndUI = true;
    }
    // Runs at every Show(true), so showing the screen twice for one win counts two completed
    // games.
    CountCompletedGame();
}

void UIGameWin::CountCompletedGame() {
    GameSetting* settings = GameSetting::Instance();
    if (!settings) {
        return;
    }
    // Despite its name this is a running count of shown wins; OnNewGameBtn compares it with 1.
    ++settings->firstGameComplete;
    settings->AddCompleteTime(1);
    settings->Save();
    GameAdHelper::LogEvent("Game_Complete");
    if (settings->gameCompleteNumber == 1) {
        ShowReviewDialog(nullptr);
    }
}

// Asks through the control's box and runs the callback after either answer. Without a control
// there is no question and the callback is not run.
void UIGameWin::ShowReviewDialog(std::function<void()> callback) {
    if (!control) {
        return;
    }
    control->ShowAppStoreRateBox(Utils::GetLocalizationValue(UIConstantString::APPSTORE_REVIEW),
                                 [callback](bool agreed) {
                                     if (agreed) {
                                         OpenStoreReviewPage();
                                     }
                                     if (callback) {
                                         callback();
                                     }
                                 });
}

void UIGameWin::OpenStoreReviewPage() {
    // The store's address is a setting of each platform's build; the desktop has no store.
    eng::Log("==OpenStoreReviewPage==");
}

// Takes the finished game out of Stats, stores it and fills the screen. The order matters
// throughout: bonus before reading the score, questions about old records before storing the new
// ones, and the reset of Stats after its values have been used.
void UIGameWin::SetData() {
    Stats* stats = Stats::Instance();
    TotalStats* total = TotalStats::Instance();
    ScoreStats* scores = ScoreStats::Instance();
    GameSetting* settings = GameSetting::Instance();
    // Returns before anything is stored or shown. The settings are not required: without them the
    // game counts as mode 1.
    if (!control || !stats || !total || !scores) {
        return;
    }
    uiNomalButtons->SetActive(true);
    const bool daily = control->gameType == GameControl::GameType::daily;
    // The daily record goes under the day of the deal that was played, while ScoreStats files the
    // same win under the device's current date.
    const CalendarDate d = control->gameDateTime;
    const int mode = settings ? settings->cardMode : 1;
    int score = 0, moves = 0, time = 0;
    bool newMoves = false, newScore = false, newTime = false;
    bool solvedBefore = false, topInMonth = false;
    int earlierCount = 0;
    {
        // Every record of the win, and the erase of its saved game, reach the store in one flush.
        GameSaveData::Batch batch;
        control->SetEmptyHistory();
        uiConformBtn->gameObject->SetActive(daily);
        uiNewGameBtn2->gameObject->SetActive(daily);
        uiNewGameBtn->gameObject->SetActive(!daily);
        GameAdHelper::LogEvent("Game_Win");
        // Pause adds the running interval to timeElapse, from which SetWin works out the bonus,
        // and the score read next already includes it.
        stats->Pause();
        stats->SetWin();
        score = stats->score;
        moves = stats->moves;
        time = stats->timeCalcuate;
        // The bests must still be those before this game. After SetGameStats a new best of 500
        // would be compared with itself, and 500 < 500 is false.
        newMoves = total->IsNewBestMoves(mode, moves);
        newScore = total->IsNewBestScore(mode, score);
        newTime = total->IsNewBestTime(mode, time);
        DataDaily* records = daily ? DataDaily::Instance() : nullptr;
        if (records) {
            // For the same reason these answers are fetched before this win is entered in the
            // daily records; PrepareDailyReward needs the state before the win.
            topInMonth = records->TopScoreInMonth(d.year, d.month, score);
            solvedBefore = records->Solved(d.year, d.month, d.day);
            earlierCount = records->GetCompleteCount(d.year, d.month);
        }
        uiScore->SetText(std::to_string(score));
        uiTime->SetText(stats->time());
        uiMoves->SetText(std::to_string(moves));
        scores->SetTodayScore(score, moves, time);
        if (records) {
            records->SetTodayScore(d.year, d.month, d.day, score);
        }
        total->SetGameStats(mode, true, score, moves, time);
    }
    // Past midnight since the score was stored, today's list is a new day's and still empty.
    std::vector<ScoreData> today = scores->GetTodayTopScore();
    uiTodayBest->SetText(std::to_string(today.empty() ? score : today.front().score));
    // This is the best over both modes and already includes this win, whereas newScore looked at
    // the played mode alone. A draw-one best of 700 can be new while 900 from draw three is shown.
    uiRecord->SetText(std::to_string(total->GetTotalStats().bestScore));
    // Drops a reward left over from an earlier win, so that it cannot be sent for this one.
    confirmCallback = nullptr;
    playGetCrownAni = false;
    if (daily) {
        PrepareDailyReward(solvedBefore, earlierCount, DataDaily::DaysInMonth(d.year, d.month), topInMonth);
    }
    // A wait still running from an earlier win would clear playingAni too soon for this one.
    StopRoutine(bestRoutine);
    StopRoutine(waitRoutine);
    bestRoutine = StartRoutine(PlayGetBestRecords(newMoves, newScore, newTime));
    if (newMoves || newScore || newTime) {
        // Blocks the buttons only if there is a record to celebrate; WaitForAni clears the flag
        // again.
        playingAni = true;
    }
    waitRoutine = StartRoutine(WaitForAni());
    // Comes after SetGameStats because TotalStats hands out the stored texts for the cloud save.
    SaveRecordsToCloud(daily);
    // The figures are already in the labels and the records, so clearing the counters does not
    // change what is shown.
    stats->Reset();
    control->ShowCards(false);
}

// Chooses what the confirm button will announce. Except for the topScoreInMonth and daysInMonth
// figures, the arguments describe the calendar before this win; without a reward both reward
// fields stay cleared.
void UIGameWin::PrepareDailyReward(bool solvedBefore, int earlierCount, int daysInMonth,
                                   bool topScoreInMonth) {
    DataDaily::Reward reward = DataDaily::WinReward(solvedBefore, earlierCount, daysInMonth, topScoreInMonth);
    if (reward.kind == DataDaily::Reward::Kind::none) {
        return;
    }
    playGetCrownAni = true;
    if (reward.kind == DataDaily::Reward::Kind::medal) {
        int count = reward.count;
        // The count is copied into the callback, which runs only when the button is pressed, long
        // after reward is gone.
        confirmCallback = [count] {
            Messenger::Broadcast(Messenger::SHOW_DAILY_WIN_MEDAL_ANI_MESSAGE, count);
        };
    } else {
        // Every kind other than none and medal ends up here. The day is copied now, so a later
        // change of the control's date does not alter the message.
        CalendarDate day = control->gameDateTime;
        bool platinum = reward.platinum;
        confirmCallback = [day, platinum] {
            Messenger::Broadcast(Messenger::SHOW_DAILY_WIN_CROWN_ANI_MESSAGE, day, platinum);
        };
    }
}

void UIGameWin::SaveRecordsToCloud(bool daily) {
    // Signed in but offline, the records are remembered as pending and go up with the next connection.
    DataManager& data = *DataManager::Instance();
    data.SaveStatsDataToPlayFab();
    if (daily) {
        data.SaveDailyDataToPlayFab();
    }
}

// Marks the rows with new bests at once and pops their stars after BEST_WAIT. Rows without a new
// best are switched off in the same pass, which clears the marks of an earlier win.
eng::Routine UIGameWin::PlayGetBestRecords(bool move, bool score, bool time) {
    // Order moves, score, time, as in the bar and star lists and in anis below. The array lives in
    // the routine's own frame and so survives the wait.
    const bool best[3] = {move, score, time};
    for (std::size_t i = 0; i < 3; ++i) {
        uiRecordBar[i]->SetActive(best[i]);
        uiRecordStar[i]->SetActive(best[i]);
    }
    co_await eng::Seconds(BEST_WAIT);
    eng::Animation* anis[3] = {bestMoveAni, bestScoreAni, bestTimeAni};
    bool any = false;
    for (std::size_t i = 0; i < 3; ++i) {
        if (best[i]) {
            anis[i]->Play(BEST_ANI);
            any = true;
        }
    }
    // One sound for the whole set, however many records were broken.
    if (any) {
        Play(NEW_RECORD_SOUND);
    }
}

eng::Routine UIGameWin::WaitForAni() {
    // A fixed second, not tied to BEST_WAIT or to the length of the star clip; changing either of
    // those does not move the moment the buttons work again.
    co_await eng::Seconds(1.0);
    playingAni = false;
}

void UIGameWin::OnConfrimBtn() {
    if (playingAni) {
        return;
    }
    if (playGetCrownAni && confirmCallback) {
        // The callback is taken out and the field cleared before the call, so one reward is sent
        // once even if the call leads back here. A moved-from std::function is not guaranteed to
        // be empty, hence the explicit null.
        auto reward = std::move(confirmCallback);
        confirmCallback = nullptr;
        reward();
    }
    // Reached with or without a reward.
    Show(false);
}

void UIGameWin::OnNewGameBtn() {
    if (playingAni) {
        return;
    }
    // Hiding first clears the control's isGameEndUI before the new game starts.
    Show(false);
    playGetCrownAni = false;
    // The pending reward message is dropped unsent; the win itself was already recorded by
    // SetData.
    confirmCallback = nullptr;
    GameSetting* settings = GameSetting::Instance();
    if (settings && settings->firstGameComplete == 1) {
        GameAdHelper::LogEvent("first_game_complete_new game");
    }
    GameAdHelper::LogEvent("Interstitial_NewGame");
    if (control) {
        control->StartNewGame(false);
    }
}

void UIGameWin::OnInviteBtn() {
    if (!control) {
        return;
    }
    DataInvite* invite = DataInvite::Instance();
    // With no DataInvite, or when it asks for no lock, the invitation goes out directly; otherwise
    // the invite ad box has to be accepted first.
    if (!invite || !invite->NeedShowInviteLock()) {
        control->SendInvitation();
        return;
    }
    GameAdHelper::LogEvent("Invite_GameWin");
    // The answer uses this screen, so the screen has to exist until the box is answered. A refusal
    // changes nothing.
    control->ShowInviteAdBox([this](bool accepted) {
        if (!accepted) {
            return;
        }
        Messenger::Broadcast(Messenger::SHOW_FINISH_INVITE_MESSAGE);
        DataInvite* lock = DataInvite::Instance();
        // Asked afresh after the broadcast, whose receivers may have changed the answer; the mark
        // goes off when no lock is needed any more.
        uiTipInviteGo->SetActive(lock && lock->NeedShowInviteLock());
    });
}

} // namespace game
