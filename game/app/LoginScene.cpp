// The boot scene.
#include "game/app/LoginScene.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widget.h"
#include "game/deals/SolvableData.h"
#include "game/screens/SoundManager.h"

namespace game {

void LoginScene::Start() {
    StartRoutine(Prepare());
}

eng::Routine LoginScene::Prepare() {
    // Lifetime statistics join the start-up here when they exist; the frame is kept so the order holds.
    co_await eng::NextFrame{};
    SolvableData::Instance();
    co_await eng::NextFrame{};
    SoundManager::Instance();
    co_await eng::NextFrame{};
    // The backdrop and card-back catalogues, one a frame.
    co_await eng::NextFrame{};
    co_await eng::NextFrame{};
    // The clock of the day.
    co_await eng::NextFrame{};
    co_await eng::Seconds(WAIT_SECONDS);
    GetEngine().LoadScene(1);
}

void LoginScene::Build(eng::Engine& engine) {
    eng::GameObject* root = engine.CreateObject("UI Root");
    root->AddComponent<eng::UIRoot>();
    eng::GameObject* bg = root->CreateChild("Backdrop");
    auto* plain = bg->AddComponent<eng::Sprite>();
    plain->color = eng::Color::Rgb(0x13502c);
    plain->anchors.enabled = true;
    plain->depth = -20;
    auto* tex = bg->AddComponent<eng::UITexture>();
    tex->anchors.enabled = true;
    tex->depth = -10;
    tex->SetTexture("Textures/UI/BG/BG01");
    eng::GameObject* title = root->CreateChild("Title");
    title->localPosition = {0, 60, 0};
    auto* label = title->AddComponent<eng::Label>();
    label->SetText("Klondike");
    label->font = "bold";
    label->fontSize = 96;
    label->width = 640;
    label->height = 140;
    label->color = eng::Color::Rgb(0xfff4d6);
    root->AddComponent<LoginScene>();
}

} // namespace game
