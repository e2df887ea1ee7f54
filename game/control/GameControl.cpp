// The game controller: creation and start order, the frame step, the idle-hint timer, undo,
// pausing and the back key.
#include "game/control/GameControl.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/res/Localization.h"
#include "engine/res/Resources.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widget.h"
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
#include "game/table/CardAnchor.h"
#include "game/table/CardBase.h"
#include "game/table/CardDeck.h"
#include "game/table/CardDraw.h"
#include "game/table/CardSite.h"
#include "game/table/HintMoveCtrl.h"
#include "game/table/Move.h"
#include "game/table/MoveRule.h"
#include "game/util/GameAdHelper.h"

#include <cmath>
#include <filesystem>

namespace game {

GameControl* GameControl::gameControl = nullptr;

namespace {
constexpr float LANDSCAPE_LEFT = 205, LANDSCAPE_LEFT_HANDED_LEFT = 312, LANDSCAPE_TOP = -360;
// Left-handed landscape: column contents move right, clear of the bar on the left.
constexpr float LEFT_HANDED_COLUMN_SHIFT = 51;
} // namespace

GameControl::GameControl() = default;
GameControl::~GameControl() = default;

bool GameControl::IsTablet(int w, int h, float dpi) {
    if (dpi <= 0) {
        return false;
    }
    double diagonal = std::sqrt(static_cast<double>(w) * w + static_cast<double>(h) * h) / dpi;
    return diagonal >= 7.0;
}

std::string GameControl::ChooseLanguage(const std::string& stored, const std::string& systemLanguage,
                                        const std::string& countryCode,
                                        const std::vector<std::string>& known) {
    if (!stored.empty()) {
        return stored;
    }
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
    if (gameControl == this) {
        gameControl = nullptr;
    }
    // The settings outlive the game scene; their news must not reach a destroyed controller.
    if (GameSetting* settings = GameSetting::Exists() ? GameSetting::Instance() : nullptr) {
        settings->Unsubscribe(this);
    }
    if (MoveRule::Exists() && MoveRule::Instance()->hooks.input == this) {
        MoveRule::Instance()->hooks = {};
    }
}

void GameControl::Update() {
    eng::Engine& e = GetEngine();
    if (hintCtrl) {
        hintCtrl->OnUpdate();
    }
    if (e.PointerDownThisFrame()) {
        lastInputTimeStamp = Utils::GetUnixTime();
        if (!autoPlaying && uiHint) {
            uiHint->Show(false);
        }
    }
}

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
    std::optional<Move> record = history->Pop();
    if (!record) {
        return;
    }
    if (SoundManager* sm = SoundManager::Instance()) {
        sm->PlaySound("undo");
    }
    CardSlot* to = MoveRule::Instance()->Slot(record->to);
    bool undone = to && to->ReverseMove(*record);
    if (!undone) {
        eng::Log("====ex= undo: record " + record->ToString() + " could not be taken back; dropped");
    }
    if (undone && record->score > 0) {
        if (Stats* stats = Stats::Instance()) {
            stats->MinusScore(record->score);
        }
    }
    if (uiAutoComplete) {
        uiAutoComplete->Show(false, nullptr);
    }
}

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
        if (!autoPlaying && !isWin && !gameInit) {
            RestartGame();
        }
    }
}

void GameControl::OnEscapeKeyDown() {
    if (hooks.escapeToScreens && hooks.escapeToScreens()) {
        return;
    }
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

void GameControl::ShowCards(bool show) {
    if (uiCardsContainerGo) {
        uiCardsContainerGo->SetActive(show);
    }
    if (hooks.showFlashing) {
        hooks.showFlashing(!show);
    }
    if (GameAdHelper::GetOrientationIsLanscape()) {
        if (cardsContainerUIWidget) {
            cardsContainerUIWidget->gameObject->localPosition = {-50, 0, 0};
            auto& a = cardsContainerUIWidget->anchors;
            a.left = {0, LANDSCAPE_LEFT};
            a.right = {1, -310};
            a.bottom = {0, -50};
            a.top = {1, LANDSCAPE_TOP};
        }
    } else {
        SetPortraitLayoutUI();
    }
}

void GameControl::SetLayoutUI() {
    if (GameAdHelper::GetOrientationIsLanscape()) {
        SetLandscapeLayoutUI();
    } else {
        SetPortraitLayoutUI();
    }
}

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

void GameControl::StartLayoutRoutine(eng::Routine routine) {
    if (layoutRoutine != 0) {
        StopRoutine(layoutRoutine);
    }
    layoutRoutine = StartRoutine(std::move(routine));
}

void GameControl::ChangePortraitLayout() {
    StartLayoutRoutine(PortraitLayoutRoutine());
}

void GameControl::ChangeLandscapeLayout() {
    StartLayoutRoutine(LandscapeLayoutRoutine());
}

eng::Routine GameControl::PortraitLayoutRoutine() {
    co_await eng::FixedStep{};
    if (allCardSlot.size() < static_cast<std::size_t>(MoveRule::PILE_COUNT)) {
        eng::Log("====ex= portrait layout: the scene has " + std::to_string(allCardSlot.size()) + " holders");
        co_return;
    }
    GameSetting* settings = GameSetting::Instance();
    bool left = settings && settings->leftHanded == 1;
    // The left-handed layout puts the stock, the waste and the foundations in holders of its own,
    // from the left edge; the right-handed one uses the holders of their pile indices.
    constexpr std::size_t LEFT_STOCK = 0, LEFT_WASTE = 2, LEFT_FIRST_SITE = 3;
    if (left) {
        cardDeck->SetParent(allCardSlot[LEFT_STOCK]);
        allCardSlot[LEFT_WASTE]->localPosition = {-130, 490, 0};
        cardDraw->SetParent(allCardSlot[LEFT_WASTE]);
        for (std::size_t i = 0; i < cardSiteList.size(); ++i) {
            cardSiteList[i]->SetParent(allCardSlot[LEFT_FIRST_SITE + i]);
        }
    } else {
        allCardSlot[LEFT_WASTE]->localPosition = {-100, 490, 0};
        cardDeck->SetParent(allCardSlot[MoveRule::deckIndex]);
        cardDraw->SetParent(allCardSlot[MoveRule::drawIndex]);
        for (std::size_t i = 0; i < cardSiteList.size(); ++i) {
            cardSiteList[i]->SetParent(allCardSlot[MoveRule::siteIndex + i]);
        }
    }
    for (std::size_t i = 0; i < cardAnchorList.size(); ++i) {
        cardAnchorList[i]->SetParent(allCardSlot[MoveRule::anchorIndex + i]);
    }
    for (CardBase* c : deck) {
        c->gameObject->localScale = {1, 1, 1};
    }
    if (uiHint) {
        uiHint->Show(false);
    }
    ChangeBackdrop();
    for (CardAnchor* a : cardAnchorList) {
        a->Refresh();
    }
    co_await eng::FixedStep{};
    layoutRoutine = 0;
    SetPortraitLayoutUI();
}

float GameControl::LandscapeTopOffset(bool tablet, int widthPixels, int heightPixels) {
    if (!tablet || widthPixels <= 0 || heightPixels <= 0) {
        return LANDSCAPE_TOP;
    }
    const float k = 1.7777778f;
    float r = static_cast<float>(std::max(widthPixels, heightPixels)) /
              static_cast<float>(std::min(widthPixels, heightPixels));
    float c = k - r;
    float deff = c * (c > 0.3f ? 268.0f : 198.0f);
    eng::Log(std::to_string(heightPixels) + "===" + std::to_string(widthPixels) + "=========deff===" +
             std::to_string(deff) + "  =oldHw" + std::to_string(k) + " nowHw" + std::to_string(r));
    if (r == k) {
        return LANDSCAPE_TOP;
    }
    return -std::trunc(deff) + LANDSCAPE_TOP;
}

float GameControl::LandscapeSiteShift(bool leftHanded, int widthPixels, int heightPixels) {
    if (!leftHanded || widthPixels <= 0 || heightPixels <= 0) {
        return 0;
    }
    float r = static_cast<float>(std::min(widthPixels, heightPixels)) /
              static_cast<float>(std::max(widthPixels, heightPixels));
    return r < 0.5625f ? (0.5625f - r) * 1903.67f - 151.1111f : -85.0f;
}

void GameControl::MirrorLandscapeHolders() {
    // Only x changes, so the holders keep the height the scene gave them and mirroring twice
    // puts every one back where it was.
    auto& h = allCardSlotLandscape;
    h[MoveRule::deckIndex]->localPosition.x = -h[MoveRule::deckIndex]->localPosition.x;
    h[MoveRule::drawIndex]->localPosition.x = 70 - h[MoveRule::drawIndex]->localPosition.x;
    for (int i = 0; i < MoveRule::SITE_COUNT; ++i) {
        eng::GameObject* site = h[static_cast<std::size_t>(MoveRule::siteIndex + i)];
        site->localPosition.x = -site->localPosition.x;
    }
}

eng::Routine GameControl::LandscapeLayoutRoutine() {
    co_await eng::FixedStep{};
    if (allCardSlotLandscape.size() < static_cast<std::size_t>(MoveRule::PILE_COUNT)) {
        eng::Log("====ex= landscape layout: the scene has " + std::to_string(allCardSlotLandscape.size()) +
                 " holders");
        layoutRoutine = 0;
        co_return;
    }
    GameSetting* settings = GameSetting::Instance();
    bool left = settings && settings->leftHanded == 1;
    bool landscape = GameAdHelper::GetOrientationIsLanscape();
    auto& holders = allCardSlotLandscape;
    bool rightSide = holders[MoveRule::deckIndex]->localPosition.x > 0;
    if (left == rightSide) {
        MirrorLandscapeHolders();
        if (uiHint) {
            uiHint->Show(false);
        }
    }
    cardDeck->SetParent(holders[MoveRule::deckIndex]);
    cardDraw->SetParent(holders[MoveRule::drawIndex]);
    for (CardBase* c : deck) {
        c->gameObject->localScale = {L_CARD_MAX, L_CARD_MAX, L_CARD_MAX};
    }
    const eng::DeviceInfo& d = GetEngine().Device();
    float siteShift = LandscapeSiteShift(left, d.screenWidth, d.screenHeight);
    if (!landscape) {
        eng::Log("==rightSide=2=" + std::string(rightSide ? "True" : "False"));
    }
    for (std::size_t i = 0; i < cardSiteList.size(); ++i) {
        eng::GameObject* holder = holders[MoveRule::siteIndex + i];
        cardSiteList[i]->SetParent(holder);
        holder->Child(0)->localPosition = {landscape ? siteShift : 0, 0, 0};
    }
    float columnScale = landscape ? L_CARD_MAX : 1;
    float columnShift = landscape && left ? LEFT_HANDED_COLUMN_SHIFT : 0;
    for (std::size_t i = 0; i < cardAnchorList.size(); ++i) {
        eng::GameObject* holder = holders[MoveRule::anchorIndex + i];
        CardAnchor* column = cardAnchorList[i];
        column->SetParent(holder);
        column->gameObject->localScale = {columnScale, columnScale, columnScale};
        holder->Child(0)->localPosition = {columnShift, 0, 0};
        column->parentPosition.x += columnShift; // the cards lie where the column is drawn
    }
    ChangeBackdrop();
    co_await eng::FixedStep{};
    for (CardAnchor* a : cardAnchorList) {
        a->Refresh();
    }
    co_await eng::FixedStep{};
    layoutRoutine = 0;
    SetLandscapeLayoutUI();
}

void GameControl::SetLandscapeLayoutUI() {
    if (!cardsContainerUIWidget) {
        return;
    }
    eng::Log("==========drawingDimensions=" + std::to_string(cardsContainerUIWidget->width) + "x" +
             std::to_string(cardsContainerUIWidget->height));
    GameSetting* settings = GameSetting::Instance();
    bool left = settings && settings->leftHanded == 1 && GameAdHelper::GetOrientationIsLanscape();
    const eng::DeviceInfo& d = GetEngine().Device();
    cardsContainerUIWidget->gameObject->localPosition = {-50, 0, 0};
    auto& a = cardsContainerUIWidget->anchors;
    a.enabled = true;
    a.left = {0, left ? LANDSCAPE_LEFT_HANDED_LEFT : LANDSCAPE_LEFT};
    a.right = {1, -310};
    a.bottom = {0, -50};
    a.top = {1, LandscapeTopOffset(isPal, d.screenWidth, d.screenHeight)};
}

void GameControl::SetPortraitLayoutUI() {
    if (!cardsContainerUIWidget) {
        return;
    }
    eng::Log("==========drawingDimensions=" + std::to_string(cardsContainerUIWidget->width) + "x" +
             std::to_string(cardsContainerUIWidget->height));
    cardsContainerUIWidget->gameObject->localPosition = {0, 0, 0};
    auto& a = cardsContainerUIWidget->anchors;
    a.enabled = true;
    a.left = {0, 310};
    a.right = {1, -310};
    a.bottom = {0, -50};
    a.top = {1, -640};
}

void GameControl::SetLayout() {
    if (uiHint) {
        uiHint->Show(false);
    }
    if (GameInProgress() && hooks.showFlashing) {
        hooks.showFlashing(false);
    }
    if (uiAutoComplete && uiAutoComplete->IsShowing()) {
        uiAutoComplete->SetLayout();
    }
}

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
