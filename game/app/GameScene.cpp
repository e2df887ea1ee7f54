// The game scene.
#include "game/app/GameScene.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widget.h"
#include "game/control/GameControl.h"
#include "game/control/UIAutoComplete.h"
#include "game/control/UIHint.h"
#include "game/screens/UIControl.h"
#include "game/screens/UISplashControl.h"
#include "game/stats/TotalStats.h"
#include "game/stats/UIGameWin.h"
#include "game/table/CardBase.h"
#include "game/table/DealCardsAni.h"
#include "game/table/MoveRule.h"

namespace game {

eng::Vec3 PortraitHolderPosition(int index) {
    // Seven places a row, 100 units apart; the top row holds the stock, waste and foundations.
    constexpr float PITCH = 100;
    constexpr float TOP_ROW_Y = 490;
    constexpr float COLUMN_Y = 330;
    if (index < MoveRule::anchorIndex) {
        return {-300 + PITCH * static_cast<float>(index), TOP_ROW_Y, 0};
    }
    return {-300 + PITCH * static_cast<float>(index - MoveRule::anchorIndex), COLUMN_Y, 0};
}

eng::Vec3 LandscapeHolderPosition(int index) {
    // Right-handed places: the foundations stacked at the left, the seven columns, the waste's fan in
    // the top right corner above the bar with the stock under it. Mirroring for left-handed play
    // moves the stock, the waste and the foundations to the other side while the columns shift right
    // by less, so these places leave the left-handed table its room: the fan clears the columns on
    // both sides, and the stock clears the bar's column, which is lower than the fan.
    constexpr float COLUMN_PITCH = 113;
    constexpr float TOP_Y = 200;
    constexpr float FOUNDATION_PITCH = 158;
    constexpr float STOCK_X = 452, STOCK_Y = TOP_Y - 165;
    if (index < MoveRule::SITE_COUNT) {
        return {-553, TOP_Y - FOUNDATION_PITCH * static_cast<float>(index), 0};
    }
    if (index == MoveRule::deckIndex) {
        return {STOCK_X, STOCK_Y, 0};
    }
    if (index == MoveRule::drawIndex) {
        return {546, TOP_Y - 10, 0}; // the fan rises by the waste's height to the top row
    }
    if (index < MoveRule::anchorIndex) {
        return {STOCK_X, STOCK_Y - FOUNDATION_PITCH, 0}; // the spare place holds no pile
    }
    return {-357 + COLUMN_PITCH * static_cast<float>(index - MoveRule::anchorIndex), TOP_Y, 0};
}

const char* LandscapeGroupName(int index) {
    if (index < MoveRule::SITE_COUNT) {
        return "Left";
    }
    return index < MoveRule::anchorIndex ? "Right" : "Center";
}

eng::UITexture* AddBackdrop(eng::GameObject* parent, eng::GameObject* root, eng::Color feltColour) {
    eng::GameObject* bg = parent->CreateChild("Backdrop");
    auto* felt = bg->AddComponent<eng::Sprite>();
    felt->color = feltColour;
    felt->anchors.enabled = true;
    felt->anchors.target = root;
    felt->depth = -120;
    auto* backdrop = bg->AddComponent<eng::UITexture>();
    backdrop->anchors.enabled = true;
    backdrop->anchors.target = root;
    backdrop->depth = -100;
    return backdrop;
}

void BuildGameScene(eng::Engine& engine) {
    CardBase::RegisterTemplate(engine);
    eng::GameObject* root = engine.CreateObject("UI Root");
    root->AddComponent<eng::UIRoot>();

    eng::GameObject* table = root->CreateChild("Table");
    eng::UITexture* backdrop = AddBackdrop(table, root, eng::Color::Rgb(0x17613a));

    eng::GameObject* cards = table->CreateChild("Cards");
    auto* area = cards->AddComponent<eng::Widget>();
    area->pivot = {0.5f, 1.0f};
    area->anchors.enabled = true;
    area->anchors.target = root;

    std::vector<eng::GameObject*> holders;
    for (int i = 0; i < MoveRule::PILE_COUNT; ++i) {
        eng::GameObject* h = cards->CreateChild("Holder" + std::to_string(i));
        h->localPosition = PortraitHolderPosition(i);
        holders.push_back(h);
    }

    // The landscape places under their three layout groups; the piles read the group's name. The
    // foundations' group sits where their cards lie in the right-handed layout (50 right of the place).
    std::vector<eng::GameObject*> landscapeHolders;
    eng::GameObject* groups[] = {cards->CreateChild("Left"), cards->CreateChild("Center"),
                                 cards->CreateChild("Right")};
    groups[0]->localPosition = {LANDSCAPE_SITE_GROUP_X, 0, 0};
    for (int i = 0; i < MoveRule::PILE_COUNT; ++i) {
        eng::GameObject* group = nullptr;
        for (eng::GameObject* g : groups) {
            if (g->name == LandscapeGroupName(i)) {
                group = g;
            }
        }
        eng::GameObject* h = group->CreateChild("Holder" + std::to_string(i));
        h->localPosition = LandscapeHolderPosition(i);
        landscapeHolders.push_back(h);
    }

    eng::GameObject* top = root->CreateChild("Top");
    auto* dealing = table->AddComponent<DealCardsAni>();
    UIAutoComplete* autoComplete = UIAutoComplete::Create(root);
    UIHint* hint = UIHint::Create(table);
    UINoCardToMove* noCardToMove = UINoCardToMove::Create(root);
    UISplashControl* splash = UISplashControl::Create(root);

    // Built inactive so that its references are in place before it wakes.
    eng::GameObject* controlGo = root->CreateChild("GameControl", false);
    auto* control = controlGo->AddComponent<GameControl>();
    control->uiRoot = root;
    control->uiTableGo = table;
    control->uiCardsContainerGo = cards;
    control->cardsContainerUIWidget = area;
    control->uiTopGo = top;
    control->uiBackgroud = backdrop;
    control->allCardSlot = holders;
    control->allCardSlotLandscape = landscapeHolders;
    control->dealCardAni = dealing;
    control->uiAutoComplete = autoComplete;
    control->uiHint = hint;
    control->uINoCardToMove = noCardToMove;
    control->uiSplash = splash->gameObject;
    UIControl* screens = UIControl::Create(root, top, control);
    control->hooks.uiControlInit = [screens] { screens->Init(); };
    control->hooks.escapeToScreens = [screens] { return screens->OnEscapeKeyDown(); };
    control->hooks.showFlashing = [screens](bool show) { screens->ShowFlashing(show); };
    control->hooks.shortcutToScreens = [screens](const std::string& key) { return screens->OnShortcut(key); };
    control->hooks.onGameWon = [screens] {
        screens->uiGameWin->Show(true);
        screens->uiGameWin->SetData();
    };
    control->hooks.recordLostGame = [](int cardMode) {
        if (TotalStats* stats = TotalStats::Instance()) {
            stats->SetGameStats(cardMode, false, 0, 0, 0);
        }
    };
    controlGo->SetActive(true);
}

} // namespace game
