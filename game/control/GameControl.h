// The game controller: the one component of the game scene that owns a whole game.
//
// It creates the 52 cards and the pile table, keeps the flags that every other part consults before
// it lets the player act (`isWin`, `autoPlaying`, `gameInit`, the screen flags), runs the idle-hint
// timer, and saves the game when the application is sent away. Published in `gameControl` when made.
#pragma once

#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/daily/CalendarDate.h"
#include "game/settings/FBManager.h"
#include "game/table/TableInput.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class GameObject;
class Widget;
class UITexture;
} // namespace eng

namespace game {

class CardBase;
class CardAnchor;
class CardSolvableRound;
class DealCardsAni;
class HintMoveCtrl;
class UIAutoComplete;
class UIHint;
class UINoCardToMove;
class CardDeck;
class CardDraw;
class CardSite;
class MoveCardCtrl;
class CardSlot;
class UIMessageBox;
class UIMessageBoxNY;
class UITipInvite;
class UILogin;
class UI_LoginDataUse;
class UI_LoginGetCardFront;
class UI_GetNewCardFront;
class UIMessageBoxNYLogin;

class GameControl : public eng::Component, public eng::KeyHandler, public TableInput {
  public:
    enum class GameType : int { normal = 0, daily = 1 };
    static constexpr float L_CARD_MAX = 1.15f;

    static GameControl* gameControl;

    // Game state.
    bool isWin = false;
    bool autoPlaying = false;
    bool gameInit = true;
    GameType gameType = GameType::normal;
    CalendarDate gameDateTime;
    std::vector<CardBase*> deck;
    CardDraw* cardDraw = nullptr;
    CardDeck* cardDeck = nullptr;
    std::vector<CardSite*> cardSiteList;
    std::vector<CardAnchor*> cardAnchorList;
    std::vector<MoveCardCtrl*> movingList;
    std::vector<std::unique_ptr<MoveCardCtrl>> ownedMoves; // the controllers behind movingList
    std::vector<CardBase*> duplicateCards;
    int lastInputTimeStamp = 0;
    int lastHintTimeStamp = 0;
    bool isPal = false;
    std::string dataPath;

    // Screen state.
    bool isPause = false;
    bool isSettingUI = false, isThemeUI = false, isDailUI = false, isStatisticsUI = false,
         isGameEndUI = false;

    // Sign-in and other subsystems' state, kept by role.
    bool isLogin = false;
    int login_popup_2nd = 2;
    int login_popup_loop = 7;
    bool isOpenPrivacy = false;
    bool isShowAd = false;

    // Scene references, set when the scene is built.
    eng::GameObject* uiRoot = nullptr;
    eng::GameObject* uiTableGo = nullptr;
    eng::GameObject* uiCardsContainerGo = nullptr;
    eng::GameObject* uiTopGo = nullptr;
    eng::GameObject* uiBottomGo = nullptr;
    eng::GameObject* uiSplash = nullptr;
    eng::Widget* cardsContainerUIWidget = nullptr;
    eng::UITexture* uiBackgroud = nullptr;
    DealCardsAni* dealCardAni = nullptr;
    UIAutoComplete* uiAutoComplete = nullptr;
    UIHint* uiHint = nullptr;
    UINoCardToMove* uINoCardToMove = nullptr;
    UIMessageBox* uiMessageBox = nullptr;
    UIMessageBoxNY* uiMessageBoxNY = nullptr;
    UIMessageBoxNY* uiMessageBoxYN = nullptr;
    UIMessageBoxNY* uiAppStoreRateBox = nullptr;
    UITipInvite* uiTipInvite = nullptr;
    UILogin* uiLogin = nullptr;
    std::array<UI_LoginDataUse*, 2> uiLoginDataUse{}; // portrait, landscape
    UI_LoginGetCardFront* uiLoginGetCardFront = nullptr;
    UI_GetNewCardFront* uiGetNewCardFront = nullptr;
    UIMessageBoxNYLogin* uiLoginBox = nullptr;
    std::unique_ptr<HintMoveCtrl> hintCtrl;
    std::vector<eng::GameObject*> allCardSlot;          // portrait holders, at least 14
    std::vector<eng::GameObject*> allCardSlotLandscape; // landscape holders, at least 14

    // Screens that later parts provide plug in here; unset hooks do nothing.
    struct Hooks {
        std::function<void()> onGameWon;         // the game-won screen: show it and record the win
        std::function<bool()> escapeToScreens;   // offer the back key to the screens first
        std::function<void(bool)> showFlashing;  // the bottom bar's flashing new-game button
        std::function<void()> uiControlInit;     // the main-screen bars' set-up
        std::function<void(int)> recordLostGame; // lifetime statistics: a game of this draw mode lost
        std::function<bool(const std::string&)> shortcutToScreens; // a shortcut key pressed as its button
    } hooks;

    GameControl();
    ~GameControl() override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool pauseStatus) override;
    void OnKey(const std::string& key) override;

    // Operations other parts call.
    void StartNewGame(bool isTure);
    void StartDailyGame(CalendarDate dt);
    void RestartGame();
    static bool CheckAble2Win(const std::vector<CardBase*>& deck, const std::vector<CardAnchor*>& anchorList);
    void PostLastGameStats();
    void SaveHistory();
    bool LoadGame();
    void SetEmptyHistory();
    void ShowAutoComplete();
    // Hints.
    void ShowHint();
    void DoShowHint(bool isAuto);
    bool OnShowSiteHint(bool isAuto);
    bool OnShowSmartMoveHint(bool isAuto);
    void PlayShowHintAni(const std::vector<CardBase*>& cardList, CardSlot* target, bool isAuto);
    void PlayShiningHintAni(float width, float height, eng::Vec3 postion, bool isTure);
    void ClearHintCtrl();
    void ShowNoCardMoveUI(const std::string& localizeKey, std::function<void()> cb);
    // The place where a won game is shown and recorded (the game-won screen).
    void ShowGameWon();
    // The splash screen reports that loading is complete: the very first launch deals.
    void OnIsFristTimeGame();
    bool DealInProgress() const;
    // From the start of a new or daily game's routine (shuffle included) until its deal has ended.
    bool IsDealing() const { return dealing; }
    void UndoMove();
    bool CheckGameWin();
    bool CheckGamePoint();
    void SaveGameState();
    void ShowCards(bool show);
    void ShowTable(bool show);
    bool Clickable() const override;
    bool GameInProgress() const { return !gameInit && !isWin; }
    void OnEscapeKeyDown();
    void HideHintFromCard();
    void ResetCardsState();
    void ResetCardDuration(float duration);
    void ChangeBackdrop();
    void ChangeCardBack();
    void ChangeCardFront();
    // The table's layouts: each starts its routine (and stops one still running, so that the last
    // layout asked for is the one that sets the card area) and returns at once.
    void ChangePortraitLayout();
    void ChangeLandscapeLayout();
    void SetPortraitLayoutUI();
    void SetLandscapeLayoutUI();
    // The card area of the layout in use: SetLandscapeLayoutUI or SetPortraitLayoutUI.
    void SetLayoutUI();
    void SetLayout();
    bool TableLayoutRunning() const { return layoutRoutine != 0; }
    // The landscape card area's top edge offset for a screen of these pixels.
    static float LandscapeTopOffset(bool tablet, int widthPixels, int heightPixels);
    // The x of the foundations' contents in their landscape holders.
    static float LandscapeSiteShift(bool leftHanded, int widthPixels, int heightPixels);
    // The language chosen at start-up (the stored one, or one picked from the device).
    static std::string ChooseLanguage(const std::string& stored, const std::string& systemLanguage,
                                      const std::string& countryCode, const std::vector<std::string>& known);
    static bool IsTablet(int widthPixels, int heightPixels, float dpi);
    void NeedShowDailyNotice();
    // The boxes: a notice, a yes/no question (isNY picks the look), the review request and the invite
    // prompt. A box that is not built answers nothing.
    void ShowMessageBox(const std::string& text);
    // The notice after 0.3 seconds; nothing for an empty text.
    void ShowMsgBox(const std::string& text);
    void ShowNYMessageBox(const std::string& text, std::function<void(bool)> cb, bool isNY);
    void ShowAppStoreRateBox(const std::string& text, std::function<void(bool)> cb);
    void ShowInviteAdBox(std::function<void(bool)> cb);
    void SendInvitation();
    // Asks "quit game"; yes saves the game in progress and quits.
    void PromptQuitGame();

    // Sign-in. The dialogs open on top; one that is not built shows nothing.
    void ShowLoginMessageBox(const std::string& text, std::function<void(bool)> cb);
    // The data choice of the layout set by the `orientation` setting (portrait for 0).
    void ShowLoginDataUse(const CloudRecord& record);
    void ShowGetNewLoginCardFront();
    // The sign-in dialog; fromOptions makes its close return to the options screen.
    void ShowLogin(bool fromOptions);
    void ShowLoginGetCardFront(std::function<void()> cb);
    // Once per start: the offer's dates kept (LoginGift) and, when it is due, the offer shown once no
    // other box or dialog is up.
    void CheckLoginGift();

  private:
    bool dealing = false;
    eng::RoutineId dealRoutine = 0, autoRoutine = 0, layoutRoutine = 0;
    eng::Routine DoStartNewGame2(std::optional<CardSolvableRound> round);
    eng::Routine DoRestartGame();
    eng::Routine DoLoadGame2(std::vector<std::string> records, std::string stats, std::string history);
    eng::Routine DoAutoPlaying();
    void StartAutoPlaying();
    void MoveCardToSite(CardBase* card, CardSlot* source, CardSlot* site);
    bool InitialLayoutIsFullPack() const;
    // The start of a daily game or a restart: refused (false) while a deal runs; otherwise the game
    // on the table is reported and the completion offer withdrawn.
    bool LeaveCurrentGame(const char* operation);
    // A waste or stock card that a foundation or a column would take: its target, or nullptr.
    CardSlot* PlayableFromWaste(CardBase* card);
    eng::Routine CheckHintTimer();
    eng::Routine DoShowMsgBox(std::string text);
    eng::Routine DoShowLoginOffer();
    // A box, the splash or a sign-in dialog showing: what a start-up offer waits for.
    bool OtherDialogUp() const;
    void SetCloudHooks(bool set);
    eng::Routine PortraitLayoutRoutine();
    eng::Routine LandscapeLayoutRoutine();
    void StartLayoutRoutine(eng::Routine routine);
    // Moves the stock's, the waste's and the foundations' landscape holders to the other side.
    void MirrorLandscapeHolders();
    void CreatePack();
    void StartCloud();
    void ChooseDisplayLanguage();
};

} // namespace game
