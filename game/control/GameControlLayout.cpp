// The game controller's layouts: where the piles and the bars go in portrait and landscape, and
// the routines that move them there when the device turns.
#include "game/control/GameControl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Widget.h"
#include "game/control/UIAutoComplete.h"
#include "game/control/UIHint.h"
#include "game/settings/GameSetting.h"
#include "game/table/CardAnchor.h"
#include "game/table/CardBase.h"
#include "game/table/CardDeck.h"
#include "game/table/CardDraw.h"
#include "game/table/CardSite.h"
#include "game/table/MoveRule.h"
#include "game/util/GameAdHelper.h"

#include <cmath>

namespace game {

namespace {
// Places the piles and the card container for each orientation. ChangePortraitLayout and
// ChangeLandscapeLayout run their routines through one shared handle, so a new turn of the device
// replaces a change still under way. Each routine hands the piles to the holders of its
// orientation, scales the cards, refreshes the columns and finally sets the container's anchors.
// The left-handed setting picks other holders in portrait and mirrors the holders in landscape.
// ShowCards and SetLayoutUI set the anchors directly, without moving any pile.
constexpr float LANDSCAPE_LEFT = 205, LANDSCAPE_LEFT_HANDED_LEFT = 312, LANDSCAPE_TOP = -360;
// Left-handed landscape: column contents move right, clear of the bar on the left.
constexpr float LEFT_HANDED_COLUMN_SHIFT = 51;
} // namespace

void GameControl::ShowCards(bool show) {
    if (uiCardsContainerGo) {
        uiCardsContainerGo->SetActive(show);
    }
    // The hook gets the opposite value: showing the cards turns the flashing off, and hiding them
    // turns it on.
    if (hooks.showFlashing) {
        hooks.showFlashing(!show);
    }
    if (GameAdHelper::GetOrientationIsLanscape()) {
        if (cardsContainerUIWidget) {
            cardsContainerUIWidget->gameObject->localPosition = {-50, 0, 0};
            auto& a = cardsContainerUIWidget->anchors;
            // These are the plain landscape margins, without the left-handed and tablet
            // corrections. SetLandscapeLayoutUI applies those, and a new deal reaches it through
            // SetLayoutUI.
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

// Both orientations store their routine in the same handle, so two layout changes never move the
// piles side by side. Zero means that none is running.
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
    // The holders are reached by index below, so too short a list must end the routine before the
    // first access.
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
        // The holder keeps its position between layouts, so both branches have to set it: -130
        // here and -100 in the right-handed branch. Setting it in one only would leave the shift
        // behind after the setting changes.
        allCardSlot[LEFT_WASTE]->localPosition = {-130, 490, 0};
        cardDraw->SetParent(allCardSlot[LEFT_WASTE]);
        for (std::size_t i = 0; i < cardSiteList.size(); ++i) {
            // The foundations follow the waste holder one after another: the first goes to holder
            // 3, the second to holder 4.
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
        // Undoes the enlargement that the landscape routine gives to every card.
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
    // The handle is released just before the last step, so a later change does not try to stop a
    // routine that has already ended.
    layoutRoutine = 0;
    SetPortraitLayoutUI();
}

// Gives the top margin of the container. Phones and unknown screen sizes keep the plain landscape
// value; on tablets the margin grows as the screen gets squarer than 16:9.
float GameControl::LandscapeTopOffset(bool tablet, int widthPixels, int heightPixels) {
    if (!tablet || widthPixels <= 0 || heightPixels <= 0) {
        return LANDSCAPE_TOP;
    }
    const float k = 1.7777778f;
    // Long side over short side, so the result does not depend on which way the device reports its
    // size.
    float r = static_cast<float>(std::max(widthPixels, heightPixels)) /
              static_cast<float>(std::min(widthPixels, heightPixels));
    float c = k - r;
    // The factor depends on how far the screen is from 16:9. 2048 by 1536 has r = 1.333 and c =
    // 0.444, giving 119.1 and a margin of -119 - 360 = -479. 2560 by 1600 has c = 0.178, giving
    // 35.2 and -395.
    float deff = c * (c > 0.3f ? 268.0f : 198.0f);
    eng::Log(std::to_string(heightPixels) + "===" + std::to_string(widthPixels) + "=========deff===" +
             std::to_string(deff) + "  =oldHw" + std::to_string(k) + " nowHw" + std::to_string(r));
    if (r == k) {
        return LANDSCAPE_TOP;
    }
    return -std::trunc(deff) + LANDSCAPE_TOP;
}

// Sideways shift of the foundations for left-handed play; right-handed play and unknown sizes get
// 0.
float GameControl::LandscapeSiteShift(bool leftHanded, int widthPixels, int heightPixels) {
    if (!leftHanded || widthPixels <= 0 || heightPixels <= 0) {
        return 0;
    }
    float r = static_cast<float>(std::min(widthPixels, heightPixels)) /
              static_cast<float>(std::max(widthPixels, heightPixels));
    // Here the ratio is short side over long side. 2400 by 1080 gives 0.45, so 0.1125 * 1903.67 -
    // 151.11 is about 63; at 0.5625 and above, as on a 16:9 or squarer screen, the shift is a
    // fixed -85.
    return r < 0.5625f ? (0.5625f - r) * 1903.67f - 151.1111f : -85.0f;
}

void GameControl::MirrorLandscapeHolders() {
    // Only x changes, so the holders keep the height the scene gave them and mirroring twice
    // puts every one back where it was.
    auto& h = allCardSlotLandscape;
    h[MoveRule::deckIndex]->localPosition.x = -h[MoveRule::deckIndex]->localPosition.x;
    // The waste mirrors around 35 instead of 0: a holder at 300 goes to -230, and the next call
    // brings it back to 300. The caller must have checked the number of holders.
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
    // The stock belongs on the left for left-handed play and on the right otherwise. The holders
    // are mirrored only when its present side disagrees with the setting, so running the routine
    // again does not flip them back.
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
        // The shift goes to the holder's first child, so the holder itself keeps the position that
        // the mirroring relies on. Out of landscape it is set to 0, which removes an earlier
        // shift.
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
    // The refresh waits a fixed step after the piles have changed holders, and the anchors wait
    // one more after the refresh.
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
    // The wider left margin needs both the setting and a landscape screen, so the setting alone
    // does not move the container.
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

// Adjusts what may be on screen after a layout change: the hint frame is hidden, since it was
// placed for the old positions, and a visible automatic-completion box arranges itself again.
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

} // namespace game
