// A game scene on a fresh engine, laid out and ready, with helpers to put cards where a test wants.
#pragma once

#include "engine/res/Resources.h"
#include "engine/ui/UISystem.h"
#include "game/app/GameScene.h"
#include "game/control/GameControl.h"
#include "game/screens/UISplashControl.h"
#include "game/table/CardAnchor.h"
#include "game/table/CardBase.h"
#include "game/table/CardDeck.h"
#include "game/table/CardDraw.h"
#include "game/table/CardSite.h"
#include "game/table/Move.h"
#include "game/table/MoveRule.h"
#include "game/util/GameAdHelper.h"
#include "tests/game/GameTestFixture.h"
#include "tests/game/PileNames.h"

#include <functional>
#include <initializer_list>
#include <utility>

namespace game::test {

class TableTest : public GameTest {
  protected:
    // With ready, the scene is built and a game is taken as in progress, so tests can lay cards out.
    explicit TableTest(bool ready = true) : resources(KLONDIKE_RES_DIR) {
        if (ready) {
            BuildScene();
            // No first-launch deal in the middle of a test.
            UISplashControl::remove_load_Complete();
            gc->ShowCards(true);
            gc->gameInit = false;
        }
    }

    // Builds the game scene on the current engine and lets its start-up run.
    void BuildScene() {
        GameAdHelper::SetOrientation(false);
        ui = std::make_unique<eng::UISystem>(*engine);
        engine->GetServices().resources = &resources;
        engine->Device().streamingAssetsPath = std::string(KLONDIKE_RES_DIR) + "/StreamingAssets";
        engine->RegisterScene(1, "GameScene", BuildGameScene);
        engine->LoadScene(1);
        engine->Frame(0);
        Frames(10);
        gc = GameControl::gameControl;
        rules = MoveRule::Instance();
    }

    // A program restart on the same store: a fresh engine and scene.
    // beforeScene runs on the new engine before the scene is built (services a test puts in place).
    void Relaunch(const std::function<void()>& beforeScene = {}) {
        ui.reset();
        OpenEngine();
        if (beforeScene) {
            beforeScene();
        }
        GameControl::gameControl = nullptr;
        BuildScene();
        UISplashControl::remove_load_Complete();
    }

    // Lets frames run until the condition holds (at most limit frames); true when it did.
    template <class F> bool RunUntil(F&& condition, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            if (condition()) {
                return true;
            }
            engine->Frame(1.0 / 60);
        }
        return condition();
    }
    ~TableTest() override {
        ui.reset();
        engine.reset();
        GameControl::gameControl = nullptr;
        GameAdHelper::SetOrientation(false);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine->Frame(1.0 / 60);
        }
    }

    CardBase* Card(int suit, int rank) const {
        for (CardBase* c : gc->deck) {
            if (c->suit == suit && c->rank == rank) {
                return c;
            }
        }
        return nullptr;
    }
    CardSlot* Pile(int index) const { return rules->Slot(index); }

    // Puts cards (suit, rank, face up) on a pile, bottom first, and lays it out at once.
    void Put(int pile, std::initializer_list<std::tuple<int, int, bool>> cards) {
        std::vector<CardBase*> list;
        for (auto [s, r, up] : cards) {
            CardBase* c = Card(s, r);
            c->Flip(up, false);
            list.push_back(c);
        }
        CardSlot* slot = Pile(pile);
        slot->AddCards(list);
        for (std::size_t i = 0; i < list.size(); ++i) {
            list[i]->Flip(std::get<2>(*(cards.begin() + static_cast<long>(i))), false);
        }
        slot->Refresh();
    }

    LogCapture log;
    eng::Resources resources;
    std::unique_ptr<eng::UISystem> ui; // steps the tweens and animations
    GameControl* gc = nullptr;
    MoveRule* rules = nullptr;
};

} // namespace game::test
