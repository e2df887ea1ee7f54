// The top bar.
#include "game/screens/UITop.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widget.h"
#include "game/control/GameControl.h"
#include "game/screens/ScreenParts.h"
#include "game/stats/Stats.h"

#include <string>

namespace game {
namespace {
// Shows score, time and moves along the top edge and drives the game's clock. Update counts frame
// time down and adds whole seconds to the shared Stats, while FixedUpdate copies the figures from
// Stats into the labels. While the game is paused or there is no controller the clock neither
// counts nor redraws, but score and moves still do.
constexpr float GROUP_WIDTH = 200;

eng::Label* AddGroup(eng::GameObject* parent, eng::GameObject* root, const char* name, const char* key,
                     float x, eng::Widget** widgetOut) {
    eng::GameObject* go = parent->CreateChild(name);
    auto* w = go->AddComponent<eng::Widget>();
    w->anchors.enabled = true;
    w->anchors.target = root;
    // Each side is a fraction of the root's width plus an offset. Around the centre, the score
    // takes -320 to -120, the time -100 to 100 and the moves 120 to 320, with 20 between
    // neighbours.
    w->anchors.left = {0.5f, x - GROUP_WIDTH / 2};
    w->anchors.right = {0.5f, x + GROUP_WIDTH / 2};
    w->anchors.top = {1, 0};
    w->anchors.bottom = {1, -70};
    *widgetOut = w;
    eng::Label* caption = AddLabel(go, "Caption", key, {0, 16, 0}, GROUP_WIDTH, 28, 22, 1011);
    caption->color = eng::Color::Rgb(0xc8e6c9);
    eng::Label* value = AddLabel(go, "Value", "", {0, -14, 0}, GROUP_WIDTH, 36, 32, 1011);
    value->font = "bold";
    return value;
}
} // namespace

UITop* UITop::Create(eng::GameObject* go, eng::GameObject* root, GameControl* control) {
    auto* panel = go->AddComponent<eng::Panel>();
    panel->depth = ScreenDepth::BARS;
    panel->anchors.enabled = true;
    panel->anchors.target = root;
    eng::GameObject* stripGo = go->CreateChild("Strip");
    auto* strip = stripGo->AddComponent<eng::Sprite>();
    strip->SetSprite("Bar_Top");
    strip->type = eng::Sprite::Type::Sliced;
    strip->anchors.enabled = true;
    strip->anchors.target = root;
    strip->anchors.bottom = {1, -78};
    // The labels in the groups are given 1011, one more than the strip behind them.
    strip->depth = 1010;
    auto* self = go->AddComponent<UITop>();
    self->control = control;
    self->uiScore = AddGroup(go, root, "Score", "SCORE", -220, &self->uiScoreWidget);
    self->uiTime = AddGroup(go, root, "Time", "TIME", 0, &self->uiTimeWidget);
    self->uiMoves = AddGroup(go, root, "Moves", "MOVES", 220, &self->uiMovesWidget);
    self->uiScore->SetText("0");
    self->uiTime->SetText(Stats::UpdateTime(0));
    self->uiMoves->SetText("0");
    return self;
}

void UITop::ShowTime() {
    if (Stats* stats = Stats::Instance()) {
        uiTime->SetText(stats->time());
    }
}

void UITop::FixedUpdate() {
    Stats* stats = Stats::Instance();
    if (!stats) {
        return;
    }
    uiScore->SetText(std::to_string(stats->score));
    uiMoves->SetText(std::to_string(stats->moves));
    if (control && !control->isPause) {
        ShowTime();
    }
}

void UITop::Update() {
    // Returning here also skips WakeIn, so a paused game asks for no wake-up for its clock.
    if (!control || control->isPause) {
        return;
    }
    timer -= GetEngine().Time().deltaTime;
    if (timer <= TIMER_SLACK) {
        if (Stats* stats = Stats::Instance()) {
            stats->AddTime(1);
        }
        // Reset even when there is no Stats, so the wait handed to WakeIn below is greater than
        // zero.
        timer = 1;
        // Shown at once, so that the clock never lags a step behind its second.
        ShowTime();
    }
    // A still table sleeps until the clock's next second.
    GetEngine().WakeIn(timer);
}

} // namespace game
