// The monkey.
#include "game/app/Monkey.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Widget.h"
#include "game/app/ScreenScript.h"
#include "game/control/GameControl.h"
#include "game/control/UIAutoComplete.h"
#include "game/screens/ObrantisOrientation.h"
#include "game/screens/UIBase.h"
#include "game/screens/UIControl.h"
#include "game/settings/GameSetting.h"
#include "game/stats/Stats.h"
#include "game/table/CardAnchor.h"
#include "game/table/CardBase.h"
#include "game/table/CardDeck.h"
#include "game/table/CardDraw.h"
#include "game/table/CardSite.h"
#include "game/table/KlondikeRules.h"
#include "game/table/Move.h"
#include "game/table/MoveRule.h"
#include "game/table/TableCheck.h"

#include <array>

namespace game {
namespace {
// Plays random actions on the table and checks that it stays consistent. Step, called once a
// frame, runs CheckTable first, counts new moves and wins, then continues a drag, waits, or lets
// Act roll the next action. Most input goes in as queued pointer and key events, at pixels that
// ToPixels works out from a position in the card container, so its effect is judged on a later
// call. A drag is spread over several calls through dragStep, and waitFrames holds back the next
// action. GameControl and its card container must exist before a position is converted.
eng::Vec2 ToPixels(eng::AppContext& app, eng::Vec3 local) {
    GameControl* gc = GameControl::gameControl;
    const eng::DeviceInfo& d = app.engine->Device();
    return (eng::WorldToPixels(d.screenWidth, d.screenHeight) * gc->uiCardsContainerGo->WorldMatrix())
        .Apply(local.XY());
}
} // namespace

// Goes from the score to the card counts to the pile rules and returns the first fault as text.
// Without a controller or rules there is no table to judge, and the result is empty, as for a
// sound one.
std::string Monkey::CheckTable() {
    GameControl* gc = GameControl::gameControl;
    MoveRule* rules = MoveRule::Instance();
    if (!gc || !rules) {
        return {};
    }
    if (Stats* s = Stats::Instance(); s && s->score < 0) {
        return "score below 0: " + std::to_string(s->score);
    }
    std::array<int, KlondikeRules::PACK_SIZE> seen{};
    for (CardSlot* slot : rules->allCardSlot) {
        for (CardBase* c : slot->cardStack) {
            // A card listed in two piles ends with a count of 2 and a card in none keeps 0;
            // PackFault judges the counts after the loop.
            ++seen[static_cast<std::size_t>(KlondikeRules::PackIndex(c->ToCardData()))];
            if (c->slot != slot) {
                return c->ToString() + " is listed in " + slot->type + " but thinks it lies elsewhere";
            }
        }
    }
    // While a deal is being shuffled and dealt, the cards not yet dealt are in the dealer's hand.
    if (int k = KlondikeRules::PackFault(seen, gc->IsDealing()); k >= 0) {
        std::size_t n = static_cast<std::size_t>(k);
        // The pack index is split back into suit and rank. With 13 ranks, index 27 reads as suit 2
        // (27 / 13) and rank 2 (27 % 13 + 1).
        return "card suit " + std::to_string(k / KlondikeRules::RANK_COUNT) + " rank " +
               std::to_string(k % KlondikeRules::RANK_COUNT + 1) + " is in " + std::to_string(seen[n]) +
               (gc->IsDealing() ? " piles during a deal" : " piles");
    }
    for (CardSlot* slot : rules->allCardSlot) {
        if (KlondikeRules::Fault fault = KlondikeRules::PileFault(slot->anchorIndex, slot->Values())) {
            return slot->type + " breaks a rule (" + BrokenName(fault.what) + ") at " +
                   slot->cardStack[static_cast<std::size_t>(fault.card)]->ToString();
        }
    }
    return {};
}

void Monkey::Note(std::string what) {
    // Step raises frames before Act runs, so the first action is noted as frame 1. Past twelve
    // entries the oldest goes.
    recent.push_back(std::to_string(frames) + ": " + std::move(what));
    if (recent.size() > 12) {
        recent.erase(recent.begin());
    }
}

void Monkey::Tap(eng::AppContext& app, eng::Vec2 px) {
    app.engine->QueuePointer({eng::PointerPhase::Down, 0, px.x, px.y});
    app.engine->QueuePointer({eng::PointerPhase::Up, 0, px.x, px.y});
}

void Monkey::Act(eng::AppContext& app) {
    GameControl* gc = GameControl::gameControl;
    ++actions;
    // A won game, or one in gameInit, gets a new deal instead of a random action. It counts
    // towards the total but is not noted.
    if (gc->isWin || gc->gameInit) {
        app.engine->QueueKey({"N"});
        waitFrames = 10;
        return;
    }
    // The width of a range is its chance: 260 in 1000 tap a card, 230 drag one, 140 tap the stock.
    // Each Random call takes the next number from rng, so adding or reordering calls changes what
    // a given seed plays.
    int roll = Random(1000);
    if (roll < 260) {
        CardBase* card = gc->deck[static_cast<std::size_t>(Random(52))];
        eng::Vec3 p = card->GetPosition();
        if (card->slot && card->slot->GetTopCard() != card && dynamic_cast<CardAnchor*>(card->slot)) {
            // The centre of a card with others on top may be covered, so the tap goes 6 units
            // inside its edge: a height of 200 moves the point by 94.
            p.y += card->height() / 2 - 6;
        }
        Tap(app, ToPixels(app, p));
        Note("tap " + card->ToString());
        waitFrames = Random(15);
    } else if (roll < 490) {
        CardBase* card = gc->deck[static_cast<std::size_t>(Random(52))];
        CardSlot* target = MoveRule::Instance()->Slot(Random(MoveRule::PILE_COUNT));
        eng::Vec3 grip = card->GetPosition();
        if (card->slot && card->slot->GetTopCard() != card && dynamic_cast<CardAnchor*>(card->slot)) {
            grip.y += card->height() / 2 - 6;
        }
        auto places = target->GetEmptyPosition(1, nullptr);
        eng::Vec3 aim = places.empty() ? target->GetPosition() : places.front();
        dragFrom = ToPixels(app, grip);
        // Adding the grip's offset from the card's position brings the card, not the finger, to
        // the aim, give or take 30 units on both axes.
        dragTo = ToPixels(
            app, aim + (grip - card->GetPosition()) +
                     eng::Vec3{static_cast<float>(Random(61) - 30), static_cast<float>(Random(61) - 30), 0});
        dragSteps = 3 + Random(8);
        // From 0 on, Step carries the drag: this call queues just the press, and the moves and the
        // release follow on later calls.
        dragStep = 0;
        Note("drag " + card->ToString() + " to " + target->type);
        app.engine->QueuePointer({eng::PointerPhase::Down, 0, dragFrom.x, dragFrom.y});
    } else if (roll < 630) {
        Tap(app, ToPixels(app, gc->cardDeck->GetPosition()));
        Note("tap the stock");
        waitFrames = Random(15);
    } else if (roll < 720) {
        app.engine->QueueKey({"Z"});
        Note("undo");
        waitFrames = Random(15);
    } else if (roll < 800) {
        waitFrames = 1 + Random(30);
    } else if (roll < 830) {
        Note("new game");
        app.engine->QueueKey({"N"});
        waitFrames = Random(60);
    } else if (roll < 850) {
        Note("restart");
        app.engine->QueueKey({"R"});
        waitFrames = Random(10);
    } else if (roll < 880) {
        Note("pause and resume");
        app.engine->SendApplicationPause(true);
        app.engine->SendApplicationPause(false);
    } else if (roll < 965) {
        ActOnScreens(app, roll - 880);
    } else if (gc->uiAutoComplete && gc->uiAutoComplete->IsShowing()) {
        Note("automatic completion");
        // Calls the handler directly instead of tapping. When the prompt is not showing, this roll
        // does nothing but count as an action.
        gc->uiAutoComplete->OnConfirmBtn();
        waitFrames = 30;
    }
}

void Monkey::ActOnScreens(eng::AppContext& app, int roll) {
    GameSetting* settings = GameSetting::Instance();
    UIControl* ui = UIControl::uiControl;
    if (!settings || !ui) {
        return;
    }
    // The layout follows the screen's shape, so that turning the device changes it.
    settings->orientation = ObrantisOrientation::AUTO;
    if (roll < 64) {
        TapScreenButton(app);
    } else if (roll < 80) {
        // With nothing open the game saves and steps away; the run goes on.
        Note("back key");
        app.engine->QueueKey({"Escape"});
        waitFrames = Random(40);
    } else if (roll < 83) {
        const eng::DeviceInfo& d = app.engine->Device();
        bool toLandscape = d.screenWidth < d.screenHeight;
        Note(toLandscape ? "turn to 1280x720" : "turn to 720x1280");
        app.backend->Resize(toLandscape ? 1280 : 720, toLandscape ? 720 : 1280, app.engine->Device());
        waitFrames = Random(20);
    } else {
        settings->leftHanded = settings->leftHanded == 1 ? 0 : 1;
        Note(settings->leftHanded == 1 ? "left-handed" : "right-handed");
        ui->ChangeHandedLayout();
        waitFrames = Random(20);
    }
}

void Monkey::TapScreenButton(eng::AppContext& app) {
    // Mostly a button of whatever is open over the bar (the game menu, a screen), else the bar's.
    std::vector<std::pair<std::string, eng::Button*>> open, bar;
    for (const UIControl::Entry& e : UIControl::uiControl->Registry()) {
        UIBase* screen = UIControl::uiControl->Find(e.name);
        if (!screen || !screen->IsShowing()) {
            continue;
        }
        for (const auto& [field, button] : screen->buttonFields) {
            if (button->gameObject->ActiveInHierarchy()) {
                (e.name == "bottom" ? bar : open).emplace_back(e.name + "/" + field, button);
            }
        }
    }
    // With both lists filled, an open screen's button is taken four times in five. The extra draw
    // is made just in that case.
    const auto& from = !open.empty() && (bar.empty() || Random(5) > 0) ? open : bar;
    if (from.empty()) {
        return;
    }
    const auto& [name, button] = from[static_cast<std::size_t>(Random(static_cast<int>(from.size())))];
    eng::Vec2 px;
    std::string cover;
    if (!ButtonTapPoint(app, *button, px, cover)) {
        // A covered button is noted but neither tapped nor counted in buttons, and no wait is set.
        Note("tapbutton " + name + ": covered by '" + cover + "'");
        return;
    }
    Tap(app, px);
    ++buttons;
    Note("tapbutton " + name);
    waitFrames = Random(30);
}

bool Monkey::Step(eng::AppContext& app) {
    GameControl* gc = GameControl::gameControl;
    if (!gc) {
        failure = "the game scene is not loaded";
        return false;
    }
    // The first call has no earlier monkey input to check. Later calls check before queuing more,
    // so the notes end with the actions that led to the fault.
    if (frames > 0) {
        if (std::string broken = CheckTable(); !broken.empty()) {
            failure = "frame " + std::to_string(app.engine->Time().frameCount) + ", seed " +
                      std::to_string(seed) + ": " + broken + "\n  last actions (monkey frame: action):";
            for (const auto& r : recent) {
                failure += "\n    " + r;
            }
            return false;
        }
    }
    ++frames;
    MoveHistory* history = MoveHistory::Instance();
    int count = history ? history->Count() : 0;
    // Moves are counted from the history's growth: 5 to 7 adds 2, while an undo that shrinks it
    // adds nothing and just lowers the mark.
    if (count > lastHistory) {
        moves += count - lastHistory;
    }
    lastHistory = count;
    if (gc->isWin && !wasWon) {
        ++wins;
    }
    wasWon = gc->isWin;
    if (dragStep >= 0) {
        ++dragStep;
        // With 4 steps the finger goes to 0.25, 0.5, 0.75 and 1 of the way, and the release is
        // queued at that last point.
        float t = static_cast<float>(dragStep) / static_cast<float>(dragSteps);
        eng::Vec2 p = dragFrom + (dragTo - dragFrom) * std::min(1.0f, t);
        app.engine->QueuePointer({eng::PointerPhase::Move, 0, p.x, p.y});
        if (dragStep >= dragSteps) {
            app.engine->QueuePointer({eng::PointerPhase::Up, 0, p.x, p.y});
            dragStep = -1;
            waitFrames = Random(12);
        }
        return true;
    }
    if (waitFrames > 0) {
        --waitFrames;
        return true;
    }
    // Tested after drags and waits have run out and after the table check above, so the last
    // action is checked too before the run ends.
    if (actions >= total) {
        return false;
    }
    Act(app);
    return true;
}

std::string Monkey::Summary() const {
    return "monkey actions=" + std::to_string(actions) + " moves=" + std::to_string(moves) +
           " wins=" + std::to_string(wins) + " buttons=" + std::to_string(buttons) +
           " frames=" + std::to_string(frames) + " seed=" + std::to_string(seed);
}

} // namespace game
