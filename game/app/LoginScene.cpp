// The boot scene.
#include "game/app/LoginScene.h"

#include "game/app/GameScene.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widget.h"
#include "game/deals/SolvableData.h"
#include "game/screens/SoundManager.h"
#include "game/screens/UISplashControl.h"
#include "game/settings/DataBackdrop.h"
#include "game/settings/DataCardback.h"
#include "game/stats/TotalStats.h"

namespace game {

// Shows a title screen while shared game data is fetched, then moves on to the next scene. Build
// attaches the component, Start launches Prepare as a routine, and Prepare makes one Instance call
// a frame so that frames can be drawn in between.
void LoginScene::Start() {
    StartRoutine(Prepare());
}

eng::Routine LoginScene::Prepare() {
    TotalStats::Instance();
    co_await eng::NextFrame{};
    SolvableData::Instance();
    co_await eng::NextFrame{};
    SoundManager::Instance();
    co_await eng::NextFrame{};
    // The backdrop and card-back catalogues, one a frame.
    DataBackdrop::Instance();
    co_await eng::NextFrame{};
    DataCardback::Instance();
    co_await eng::NextFrame{};
    // The clock of the day.
    co_await eng::NextFrame{};
    // Comes on top of the frames already spent, so the title stays for at least WAIT_SECONDS
    // however quickly the calls above return.
    co_await eng::Seconds(WAIT_SECONDS);
    GetEngine().LoadScene(1);
}

void LoginScene::Build(eng::Engine& engine) {
    eng::GameObject* root = engine.CreateObject("UI Root");
    root->AddComponent<eng::UIRoot>();
    // The root is both parent and anchor target here, so it must exist first.
    AddBackdrop(root, root, eng::Color::Rgb(0x13502c))->SetTexture("Textures/UI/BG/BG01");
    UISplashControl::AddTitle(root, 0);
    root->AddComponent<LoginScene>();
}

} // namespace game
