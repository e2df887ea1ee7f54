// The game controller: creation and start order, the frame step, the idle-hint timer, undo,
// pausing, the back key and the theme changes (the layouts are in GameControlLayout.cpp).
#include "game/control/GameControl.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/res/Localization.h"
#include "engine/res/Resources.h"
#include "game/control/UIAutoComplete.h"
#include "game/control/UIHint.h"
#include "game/deals/SolvableData.h"
#include "game/deals/Utils.h"
#include "game/screens/SoundManager.h"
#include "game/screens/UISplashControl.h"
#include "game/settings/DataBackdrop.h"
#include "game/settings/DataCardback.h"
#include "game/settings/FBManager.h"
#include "game/settings/FBSdk.h"
#include "game/settings/GameSetting.h"
#include "game/settings/MyPlayerPrefs.h"
#include "game/settings/StoreWarning.h"
#include "game/stats/Stats.h"
#include "game/table/CardBase.h"
#include "game/table/CardSite.h"
#include "game/table/HintMoveCtrl.h"
#include "game/table/Move.h"
#include "game/table/MoveRule.h"
#include "game/util/GameAdHelper.h"

#include <cmath>
#include <filesystem>

namespace game {

// Runs one game scene from creation to destruction. Awake publishes the controller, wires the
// table rules' hooks back to it, creates the pack and picks the language; Start then lays the
// table out and tries to restore a saved game, and OnDestroy takes back callbacks that would
// otherwise reach a dead object. In between, Update notes the time of a press, and a routine
// compares it with the last hint. The flags isWin, autoPlaying and gameInit decide when keys, undo
// and saving may act.
GameControl* GameControl::gameControl = nullptr;

GameControl::GameControl() = default;
// Defined here because the class holds unique_ptrs to types its header only forward-declares;
// destroying them needs the full types.
GameControl::~GameControl() = default;

bool GameControl::IsTablet(int w, int h, float dpi) {
    if (dpi <= 0) {
        return false;
    }
    // Widened to double before multiplying, so large pixel counts cannot overflow an int. A
    // 1200x1920 screen at 240 dpi has a diagonal of about 2264 pixels, or 9.4 inches, and counts
    // as a tablet; 1080x1920 at 400 dpi gives 5.5 and does not.
    double diagonal = std::sqrt(static_cast<double>(w) * w + static_cast<double>(h) * h) / dpi;
    return diagonal >= 7.0;
}

// The stored language wins and is returned without a look at known, so the caller must cope with a
// name the table refuses. The country outranks the system language: English with a code ending in
// PH gives Filipino.
std::string GameControl::ChooseLanguage(const std::string& stored, const std::string& systemLanguage,
                                        const std::string& countryCode,
                                        const std::vector<std::string>& known) {
    if (!stored.empty()) {
        return stored;
    }
    // Matches the end of the code, so PH and en_PH both fit, but ph does not. The size test comes
    // first because the unsigned subtraction would wrap on a shorter code.
    auto endsWith = [&](const char* suffix) {
        std::string s(suffix);
        return countryCode.size() >= s.size() &&
               countryCode.compare(countryCode.size() - s.size(), s.size(), s) == 0;
    };
    if (endsWith("PH")) {
        return "Filipino";
    }
    if (endsWith("FI")) {
        return "Finnish";
    }
    if (endsWith("MY")) {
        return "Malay";
    }
    for (const auto& k : known) {
        if (k == systemLanguage) {
            return systemLanguage;
        }
    }
    return "English";
}

void GameControl::Awake() {
    // A store that cannot be written is told to the player once, in the notice box.
    StoreWarning::showMessageBox = [this](const std::string& text) { ShowMessageBox(text); };
    eng::Engine& e = GetEngine();
    const eng::DeviceInfo& d = e.Device();
    isPal = IsTablet(d.screenWidth, d.screenHeight, d.dpi);
    eng::Log(isPal ? "安卓平板" : "安卓手机");
    login_popup_2nd = 2;
    login_popup_loop = 7;
    dataPath = d.persistentDataPath.string();
    UISplashControl::remove_load_Complete();
    // Looks the controller up when the splash reports, instead of capturing this, so a call after
    // OnDestroy does nothing.
    UISplashControl::add_load_Complete([] {
        if (gameControl) {
            gameControl->OnIsFristTimeGame();
        }
    });
    if (uiSplash) {
        uiSplash->SetActive(true);
    }
    isOpenPrivacy = true;
    e.Device().targetFrameRate = 60;
    gameControl = this;
    SolvableData::Instance();
    gameInit = true;
    hintCtrl = std::make_unique<HintMoveCtrl>();
    // The list belongs to no single hint object, so it is emptied before adding; otherwise a
    // second controller would add its callback on top of the first one's.
    UIHint::OnHidden().clear();
    UIHint::OnHidden().push_back([] {
        if (gameControl) {
            gameControl->ClearHintCtrl();
        }
    });
    GameSetting* settings = GameSetting::Instance();
    if (settings) {
        settings->Subscribe(this, {[this] { ChangeCardBack(); }, [this] { ChangeCardFront(); },
                                   [this] { ChangeBackdrop(); }});
    }
    MoveRule* rules = MoveRule::Instance();
    rules->Init(uiCardsContainerGo ? uiCardsContainerGo : gameObject);
    // The table reports here; a win is looked for before the offer of automatic completion.
    rules->hooks.input = this;
    rules->hooks.cardClicked = [this] { HideHintFromCard(); };
    rules->hooks.moveMade = [this] {
        if (!CheckGameWin()) {
            CheckGamePoint();
        }
    };
    rules->hooks.pileChanged = [this] { CheckGamePoint(); };
    cardDraw = rules->GetCardDraw();
    cardDeck = rules->GetCardDeck();
    cardSiteList = rules->GetCardSites();
    cardAnchorList = rules->GetCardAnchor();
    CreatePack();
    ChooseDisplayLanguage();
    if (settings) {
        settings->gameStart += 1;
        settings->Save();
    }
    // With the error code passed, a folder that cannot be made throws nothing. An empty dataPath
    // is skipped, since Head would then land in the working directory.
    std::error_code ec;
    if (!dataPath.empty()) {
        std::filesystem::create_directories(std::filesystem::path(dataPath) / "Head", ec);
    }
    StartCloud();
}

// The privacy statement is accepted by now: a device whose first cloud connection was settled
// reconnects with its stored token.
void GameControl::StartCloud() {
    FBSdk::Init();
    if (MyPlayerPrefs::HasKey("First_Login")) {
        FBManager::Instance()->LoginPlayFab();
    }
}

// Appends to deck, so it must run once per controller. Cards go in by suit and then rank: with 13
// ranks, suit 1 rank 1 is at index 13.
void GameControl::CreatePack() {
    GameSetting* settings = GameSetting::Instance();
    std::string back = settings ? DataCardback::CheckedCardback(*settings) : DataCardback::DEFAULT_BACK;
    int style = settings ? settings->style : 0;
    eng::GameObject* container = uiCardsContainerGo ? uiCardsContainerGo : gameObject;
    for (int suit = 0; suit < KlondikeRules::SUIT_COUNT; ++suit) {
        for (int rank = KlondikeRules::ACE; rank <= KlondikeRules::KING; ++rank) {
            CardBase* card = CardBase::Create(container);
            card->SetCard(suit, rank, false);
            card->SetCardBack(back);
            card->SetStyle(style);
            // A pointer to the hooks themselves, not a copy: when OnDestroy empties them, the
            // cards see the empty ones.
            card->table = &MoveRule::Instance()->hooks;
            deck.push_back(card);
        }
    }
}

void GameControl::ChooseDisplayLanguage() {
    eng::Engine& e = GetEngine();
    GameSetting* settings = GameSetting::Instance();
    std::string stored = settings ? settings->language : "";
    const eng::DeviceInfo& d = e.Device();
    eng::Log("=====sysLanguage======" + d.systemLanguage);
    eng::Log("=====otherLanguage======" + d.countryCode);
    if (!e.GetServices().localization) {
        return;
    }
    eng::Localization& loc = e.Loc();
    std::string chosen = ChooseLanguage(stored, d.systemLanguage, d.countryCode, loc.KnownLanguages());
    if (!loc.SetLanguage(chosen)) {
        eng::Log("language " + chosen + " is not in the localisation table; keeping " +
                 loc.CurrentLanguage());
    }
}

void GameControl::Start() {
    if (hooks.uiControlInit) {
        hooks.uiControlInit();
    } else {
        ChangePortraitLayout();
    }
    ChangeBackdrop();
    StartRoutine(CheckHintTimer());
    ShowCards(false);
    bool restored = LoadGame();
    StoreWarning::Check();
    if (!restored) {
        NeedShowDailyNotice();
    }
    SetCloudHooks(true);
    CheckLoginGift(); // the remote settings it could wait for are not fetched in this game
}

void GameControl::OnDestroy() {
    StoreWarning::showMessageBox = nullptr;
    SetCloudHooks(false);
    // A newer controller may already have published itself; its pointer must stay.
    if (gameControl == this) {
        gameControl = nullptr;
    }
    // The settings outlive the game scene; their news must not reach a destroyed controller.
    if (GameSetting* settings = GameSetting::Exists() ? GameSetting::Instance() : nullptr) {
        settings->Unsubscribe(this);
    }
    // Emptied only while they still point at this controller, so a successor's hooks survive. The
    // whole record is replaced because its lambdas capture this.
    if (MoveRule::Exists() && MoveRule::Instance()->hooks.input == this) {
        MoveRule::Instance()->hooks = {};
    }
}

void GameControl::Update() {
    eng::Engine& e = GetEngine();
    if (hintCtrl) {
        hintCtrl->OnUpdate();
    }
    // A press restarts the idle count and, by making the input newer than the last hint, allows
    // CheckHintTimer another one.
    if (e.PointerDownThisFrame()) {
        lastInputTimeStamp = Utils::GetUnixTime();
        if (!autoPlaying && uiHint) {
            uiHint->Show(false);
        }
    }
}

// Shows a hint after more than 8 idle seconds. After a press at 100 the first comes at about 109;
// 8 seconds later the input time is set to 117, newer than that hint, so the next follows at about
// 126. While both times are still 0 the last comparison fails and no hint shows.
eng::Routine GameControl::CheckHintTimer() {
    while (true) {
        GameSetting* settings = GameSetting::Instance();
        Stats* stats = Stats::Instance();
        int now = Utils::GetUnixTime();
        bool wanted = settings && settings->hint == 1 && stats && !stats->pause && !autoPlaying &&
                      now - lastInputTimeStamp > 8 && lastHintTimeStamp < lastInputTimeStamp;
        if (wanted) {
            lastHintTimeStamp = now;
            DoShowHint(true);
            co_await eng::Seconds(8);
            lastInputTimeStamp = Utils::GetUnixTime();
            co_await eng::Seconds(1);
        } else {
            co_await eng::Seconds(1);
        }
    }
}

bool GameControl::Clickable() const {
    return !isWin && !autoPlaying;
}

void GameControl::HideHintFromCard() {
    if (uiHint) {
        uiHint->Hide();
    }
}

void GameControl::UndoMove() {
    if (autoPlaying || isWin) {
        return;
    }
    MoveHistory* history = MoveHistory::Instance();
    if (!history) {
        return;
    }
    // Pop takes the record off for good, so one that cannot be reversed is lost and not tried
    // again.
    std::optional<Move> record = history->Pop();
    if (!record) {
        return;
    }
    if (SoundManager* sm = SoundManager::Instance()) {
        sm->PlaySound("undo");
    }
    // The pile that received the cards takes the move back, so the record's target is looked up,
    // not its source.
    CardSlot* to = MoveRule::Instance()->Slot(record->to);
    bool undone = to && to->ReverseMove(*record);
    if (!undone) {
        eng::Log("====ex= undo: record " + record->ToString() + " could not be taken back; dropped");
    }
    // Only points gained are taken back: a move worth 10 lowers the score by 10, while one worth 0
    // or less leaves it alone.
    if (undone && record->score > 0) {
        if (Stats* stats = Stats::Instance()) {
            stats->MinusScore(record->score);
        }
    }
    if (uiAutoComplete) {
        uiAutoComplete->Show(false, nullptr);
    }
}

// The statistics are paused even when there is no game to save; the history is written only while
// GameInProgress holds.
void GameControl::SaveGameState() {
    if (Stats* stats = Stats::Instance()) {
        stats->Pause();
    }
    if (GameInProgress()) {
        eng::Log("==SaveGameState==");
        SaveHistory();
    }
}

void GameControl::OnApplicationPause(bool pauseStatus) {
    eng::Log(std::string("==pauseStatus==") + (pauseStatus ? "True" : "False"));
    eng::Log(std::string("==isShowAd===") + (isShowAd ? "True" : "False"));
    if (pauseStatus && GameInProgress()) {
        SaveGameState();
    }
}

void GameControl::OnKey(const std::string& key) {
    // The same operations the bottom bar's buttons call, refused at the same moments; with the bars
    // in the scene the keys press the buttons themselves.
    if (key == "Escape") {
        OnEscapeKeyDown();
    } else if (hooks.shortcutToScreens && hooks.shortcutToScreens(key)) {
        // A hook that returns false lets the key go on to the direct operations below.
        return;
    } else if (key == "Z" || key == "Ctrl+Z") {
        UndoMove();
    } else if (key == "H") {
        ShowHint();
    } else if (key == "N") {
        if (!autoPlaying) {
            StartNewGame(false);
        }
    } else if (key == "R") {
        // Unlike N, which still works after a win, a restart needs a game that is started and not
        // yet won.
        if (!autoPlaying && !isWin && !gameInit) {
            RestartGame();
        }
    }
}

void GameControl::OnEscapeKeyDown() {
    if (hooks.escapeToScreens && hooks.escapeToScreens()) {
        return;
    }
    // Reached only when no screen took the key. Saving comes first because the next call leaves
    // the game.
    SaveGameState();
    Utils::OnAndroidQuit();
}

void GameControl::ShowTable(bool show) {
    if (uiTopGo) {
        uiTopGo->SetActive(show);
    }
    if (uiTableGo) {
        uiTableGo->SetActive(show);
    }
}

// Detaches each card from its pile on the card's side only; the piles' own lists are not touched
// here. A duration changed by ResetCardDuration goes back to 0.2 seconds.
void GameControl::ResetCardsState() {
    for (CardBase* c : deck) {
        c->tweenPosition->duration = 0.2f;
        c->SetPosition({0, 0, 0});
        c->Flip(false, false);
        c->slot = nullptr;
        c->SetIdle();
    }
}

void GameControl::ResetCardDuration(float duration) {
    for (CardBase* c : deck) {
        c->tweenPosition->duration = duration;
    }
}

void GameControl::ChangeBackdrop() {
    GameSetting* settings = GameSetting::Instance();
    if (!uiBackgroud || !settings) {
        return;
    }
    eng::Engine& e = GetEngine();
    if (!e.GetServices().resources) {
        return;
    }
    const std::string name = settings->backdrop;
    bool landscape = GameAdHelper::GetOrientationIsLanscape();
    std::string path = DataBackdrop::ImagePath(name, landscape);
    // When the image is missing, the default goes into the settings as well, not just onto the
    // screen. The orientation in use picks the image in both cases.
    if (!e.Res().HasTexture(path)) {
        GameAdHelper::LogEvent(name + "_to_BG01");
        settings->SetBackdrop(DataBackdrop::DEFAULT_BACKDROP);
        path = DataBackdrop::ImagePath(DataBackdrop::DEFAULT_BACKDROP, landscape);
    }
    uiBackgroud->SetTexture(path);
}

void GameControl::ChangeCardBack() {
    GameSetting* settings = GameSetting::Instance();
    if (!settings) {
        return;
    }
    std::string back = DataCardback::CheckedCardback(*settings);
    for (CardBase* c : deck) {
        c->SetCardBack(back);
    }
}

void GameControl::ChangeCardFront() {
    GameSetting* settings = GameSetting::Instance();
    if (!settings) {
        return;
    }
    for (CardBase* c : deck) {
        c->SetStyle(settings->style);
    }
}

// Brings the stored date up to today and opens no box. An empty date is filled in first, so it
// then matches today and is not written twice; yesterday's date or unreadable text is replaced at
// the end.
void GameControl::NeedShowDailyNotice() {
    GameSetting* settings = GameSetting::Instance();
    if (!settings) {
        return;
    }
    CalendarDate today = CalendarDate::Today();
    if (settings->lastDailyNotice.empty()) {
        settings->lastDailyNotice = today.ToString();
        settings->Save();
    }
    CalendarDate stored;
    std::string error;
    bool parsed = CalendarDate::Parse(settings->lastDailyNotice, stored, &error);
    if (!parsed) {
        eng::Log("====ex= lastDailyNotice: " + error);
    }
    int y = stored.year, m = stored.month, d = stored.day;
    if (!parsed || y != today.year || m != today.month || d != today.day) {
        settings->lastDailyNotice = today.ToString();
        settings->Save();
    }
}

} // namespace game
