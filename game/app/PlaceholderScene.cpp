// The stand-in scenes.
#include "game/app/PlaceholderScene.h"

#include "engine/ui/Controls.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Tween.h"
#include "engine/ui/Widget.h"

namespace game {
namespace {
using namespace eng;

// Builds two simple scenes in code, both on a UIRoot with a shared backdrop. The boot scene shows
// a title and loads scene 1 after half a second. The game scene has a card with three tweens and a
// button; a click on either reaches CardFlourish::Toggle, which plays the tweens together,
// forwards and backwards in turn.
GameObject* MakeRoot(Engine& engine) {
    GameObject* root = engine.CreateObject("UIRoot");
    root->AddComponent<UIRoot>();
    return root;
}

void AddBackdrop(GameObject* root) {
    GameObject* bg = root->CreateChild("Backdrop");
    auto* plain = bg->AddComponent<Sprite>();
    plain->color = Color::Rgb(0x1f6b3a);
    plain->depth = -20;
    plain->anchors.enabled = true;
    auto* tex = bg->AddComponent<UITexture>();
    tex->depth = -10;
    // Takes over the anchors set on the plain sprite, so it has to come after they are enabled.
    // The depths, -20 and -10, put the texture in front of the flat colour.
    tex->anchors = plain->anchors;
    tex->SetTexture("Textures/UI/BG/BG01");
}

// Flips the card between its two ends each time it is asked.
class CardFlourish : public Component, public TouchHandler {
public:
    // atEnd holds the end last asked for, not the one reached, so a tap in mid-flight asks for the
    // way back. The first call plays forward.
    void Toggle() {
        bool forward = !atEnd;
        atEnd = forward;
        for (Tween* t : {static_cast<Tween*>(move), static_cast<Tween*>(turn), static_cast<Tween*>(grow)}) {
            t->Play(forward);
        }
    }
    void OnClick() override { Toggle(); }
    bool WantsDrag() const override { return false; }
    // The scene builder must fill in all three pointers before the first click, since Toggle uses
    // them without a check.
    TweenPosition* move = nullptr;
    TweenRotation* turn = nullptr;
    TweenScale* grow = nullptr;

private:
    bool atEnd = false;
};

} // namespace

void BuildPlaceholderBootScene(Engine& engine) {
    GameObject* root = MakeRoot(engine);
    AddBackdrop(root);
    GameObject* title = root->CreateChild("Loading");
    auto* label = title->AddComponent<Label>();
    label->SetText("Klondike");
    label->fontSize = 80;
    label->width = 600;
    label->height = 120;

    // After a short splash the game scene takes over.
    class Boot : public Component {
    public:
        void Start() override { StartRoutine(Run()); }
        Routine Run() {
            co_await Seconds(0.5);
            // Index 1 has to be the game scene in the engine's list of scenes.
            GetEngine().LoadScene(1);
        }
    };
    root->AddComponent<Boot>();
}

void BuildPlaceholderGameScene(Engine& engine) {
    GameObject* root = MakeRoot(engine);
    AddBackdrop(root);

    GameObject* title = root->CreateChild("Title");
    title->localPosition = {0, 480, 0};
    auto* label = title->AddComponent<Label>();
    label->SetText("Klondike");
    label->font = "bold";
    label->fontSize = 84;
    label->width = 640;
    label->height = 120;
    label->color = Color::Rgb(0xfff4d6);

    GameObject* card = root->CreateChild("Card");
    card->localPosition = {0, 150, 0};
    auto* face = card->AddComponent<Sprite>();
    face->SetSprite("Card-Back-BG-01");
    face->width = 192;
    face->height = 272;
    face->touchable = true;
    // Without the card back's picture the name is cleared and the face becomes a plain blue
    // rectangle of the same size.
    if (!face->HasSprite()) {
        face->SetSprite("");
        face->color = Color::Rgb(0x2b4f9e);
    }
    auto* flourish = card->AddComponent<CardFlourish>();
    flourish->move = card->AddComponent<TweenPosition>();
    // Starts from where the card was placed above, so the glide runs from y 150 to y -120.
    flourish->move->from = card->localPosition;
    flourish->move->to = {0, -120, 0};
    flourish->turn = card->AddComponent<TweenRotation>();
    // A full turn leaves the card upright at both ends.
    flourish->turn->to = 360;
    flourish->grow = card->AddComponent<TweenScale>();
    flourish->grow->to = {1.4f, 1.4f, 1};
    for (Tween* t : {static_cast<Tween*>(flourish->move), static_cast<Tween*>(flourish->turn),
                     static_cast<Tween*>(flourish->grow)}) {
        t->duration = 0.6f;
        t->ease = Tween::Ease::EaseInOut;
        // Switched off here so that the card rests until Toggle plays the tweens; the equal
        // duration makes them finish together.
        t->SetEnabled(false);
    }

    GameObject* button = root->CreateChild("Button");
    button->localPosition = {0, -460, 0};
    auto* plate = button->AddComponent<Sprite>();
    plate->color = Color::Rgb(0xe0a526);
    plate->width = 360;
    plate->height = 110;
    plate->touchable = true;
    auto* b = button->AddComponent<Button>();
    // The handler keeps a bare pointer to the flourish, so the card must live as long as the
    // button can be clicked.
    b->onClick.push_back([flourish] { flourish->Toggle(); });
    GameObject* caption = button->CreateChild("Label");
    auto* text = caption->AddComponent<Label>();
    text->SetText("Deal");
    text->font = "bold";
    text->fontSize = 52;
    text->width = 320;
    text->height = 90;
    text->color = Color::Rgb(0x3a2206);
    text->depth = 1;
}

} // namespace game
