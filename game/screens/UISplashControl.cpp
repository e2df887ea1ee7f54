// The splash panel.
#include "game/screens/UISplashControl.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widget.h"
#include "game/screens/SoundManager.h"

namespace game {

// Covers the table with a full-screen panel for a fixed time, then calls the subscribed actions
// and hides itself. Start launches Run, which does the waiting and the calls. The list of actions
// is a function-local static, made on first use and shared by the whole class, so actions can
// subscribe before a panel exists.
std::vector<std::function<void()>>& UISplashControl::Listeners() {
    static std::vector<std::function<void()>> listeners;
    return listeners;
}

UISplashControl* UISplashControl::Create(eng::GameObject* parent) {
    eng::GameObject* go = parent->CreateChild("UISplash", false);
    auto* layer = go->AddComponent<eng::Panel>();
    layer->depth = 5000;
    layer->anchors.enabled = true;
    auto* cover = go->AddComponent<eng::Sprite>();
    cover->color = eng::Color::Rgb(0x0f3f24);
    cover->anchors.enabled = true;
    cover->touchable = true; // the table cannot be touched through it
    AddTitle(go, 1);
    return go->AddComponent<UISplashControl>();
}

eng::GameObject* UISplashControl::AddTitle(eng::GameObject* parent, int depth) {
    eng::GameObject* title = parent->CreateChild("Title");
    title->localPosition = {0, 60, 0};
    auto* label = title->AddComponent<eng::Label>();
    label->SetText("Klondike");
    label->font = "bold";
    label->fontSize = 96;
    label->width = 640;
    label->height = 140;
    label->color = eng::Color::Rgb(0xfff4d6);
    label->depth = depth;
    return title;
}

void UISplashControl::Start() {
    StartRoutine(Run());
}

eng::Routine UISplashControl::Run() {
    gameObject->SetActive(true);
    co_await eng::NextFrame{};
    SoundManager::Instance();
    co_await eng::NextFrame{};
    co_await eng::EndOfFrame{};
    co_await eng::Seconds(LOAD_SECONDS);
    auto actions = Listeners(); // an action may subscribe or unsubscribe
    for (auto& a : actions) {
        // Calling an empty std::function throws, so an empty entry is passed over and the rest
        // still run.
        if (a) {
            a();
        }
    }
    // Hidden after the last action has returned, so whatever the actions do directly happens while
    // the cover is still up.
    gameObject->SetActive(false);
}

} // namespace game
