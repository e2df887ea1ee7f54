// The screens' shared builders.
#include "game/screens/ScreenParts.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/res/Resources.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widget.h"
#include "game/control/PopClip.h"
#include "game/screens/UIBase.h"

namespace game {

// Builds the screens' objects in code, from whole templates down to single labels and buttons. The
// larger builders are made of the smaller ones: a dialog frame is a panel, a mask, framed sprites
// and a label, and the text, icon and close buttons all end in AddButton. Positions are relative
// to the parent, and the depths passed down decide what draws over what. A template's factory is
// registered once per path, so a later call with another factory for the same path still gets the
// first one's objects.
eng::GameObject* InstantiateTemplate(const char* path,
                                     const std::function<eng::GameObject*(eng::GameObject*)>& factory,
                                     eng::GameObject* parent) {
    eng::Engine* engine = eng::Engine::Current();
    if (!engine || !engine->GetServices().resources) {
        return factory(parent);
    }
    if (!engine->Res().HasTemplate(path)) {
        engine->Res().RegisterTemplate(path, factory);
    }
    return engine->Res().Instantiate(path, parent);
}

eng::Panel* AddScreenPanel(eng::GameObject* parent, const std::string& name, int depth) {
    // Created inactive, so the caller can add components and contents before the panel is first
    // shown.
    eng::GameObject* go = parent->CreateChild(name, false);
    auto* panel = go->AddComponent<eng::Panel>();
    panel->depth = depth;
    panel->anchors.enabled = true;
    return panel;
}

eng::Sprite* AddMask(eng::GameObject* panel) {
    eng::GameObject* go = panel->CreateChild(UIBase::MASK_NAME, false);
    auto* mask = go->AddComponent<eng::Sprite>();
    mask->SetSprite("Mask");
    mask->type = eng::Sprite::Type::Sliced;
    mask->touchable = true; // nothing behind the screen can be touched
    // Below the dialog's box at 1 and its header at 2, so the mask covers what is behind the panel
    // but not the panel's own contents.
    mask->depth = -1;
    return mask;
}

DialogFrame BuildDialogFrame(eng::GameObject* parent, const std::string& name, int depth, float w, float h,
                             const std::string& titleKey, float headerWidth) {
    eng::Panel* panel = AddScreenPanel(parent, name, depth);
    AddMask(panel->gameObject);
    // The box is a sibling of the mask, not its parent: clips that scale and fade the box leave
    // the mask at full size.
    eng::GameObject* box = AddFrame(panel->gameObject, "Box", "Dialog_Frame", {0, 0, 0}, w, h, 1)->gameObject;
    eng::Label* title = nullptr;
    if (!titleKey.empty()) {
        // With w 600, h 800 and no headerWidth, the plate is 400 wide, centred 350 above the box's
        // middle, and the title on it is 360 wide, which leaves 20 free at each end.
        const float plate = headerWidth > 0 ? headerWidth : w - 200;
        AddFrame(box, "Header", "Dialog_Header", {0, h / 2 - 50, 0}, plate, 72, 2);
        title = AddLabel(box, "uiTitle", titleKey, {0, h / 2 - 50, 0}, plate - 40, 56, 40, 3);
        title->font = "bold";
    }
    return {panel->gameObject, box, title};
}

eng::Sprite* AddFrame(eng::GameObject* parent, const std::string& name, const std::string& sprite,
                      eng::Vec3 pos, float width, float height, int depth) {
    eng::GameObject* go = parent->CreateChild(name);
    go->localPosition = pos;
    auto* frame = go->AddComponent<eng::Sprite>();
    frame->SetSprite(sprite);
    frame->type = eng::Sprite::Type::Sliced;
    frame->width = width;
    frame->height = height;
    frame->depth = depth;
    return frame;
}

eng::Label* AddLabel(eng::GameObject* parent, const std::string& name, const std::string& key, eng::Vec3 pos,
                     float width, float height, float fontSize, int depth) {
    eng::GameObject* go = parent->CreateChild(name);
    go->localPosition = pos;
    auto* label = go->AddComponent<eng::Label>();
    // An empty key leaves the label unbound, for text that the caller sets itself.
    if (!key.empty()) {
        label->SetKey(key);
    }
    label->width = width;
    label->height = height;
    label->fontSize = fontSize;
    label->depth = depth;
    return label;
}

eng::Button* AddButton(eng::GameObject* parent, const std::string& name, eng::Vec3 pos,
                       const ButtonLook& look, int depth) {
    eng::Sprite* plate = AddFrame(parent, name, look.plate, pos, look.width, look.height, depth);
    // The button component goes on the plate's own object further down, so the plate is the touch
    // area; icon and caption are children that only decorate it.
    plate->touchable = true;
    eng::GameObject* go = plate->gameObject;
    if (!look.icon.empty()) {
        eng::GameObject* iconGo = go->CreateChild("Icon");
        auto* icon = iconGo->AddComponent<eng::Sprite>();
        icon->SetSprite(look.icon);
        icon->width = look.iconSize;
        icon->height = look.iconSize;
        icon->depth = depth + 1;
    }
    if (!look.captionKey.empty()) {
        // Below the plate, the caption's upper edge meets the plate's lower one: for height 96 and
        // font 24, y is -48 - 16.8 = -64.8, and half the caption's height of 33.6 is 16.8.
        float y = look.captionInside ? 0 : -look.height / 2 - look.fontSize * 0.7f;
        // Inside, the caption is 16 narrower than the plate, 8 a side; below, it may be 40 wider,
        // so a 96 plate gets a 136 wide caption.
        eng::Label* caption =
            AddLabel(go, "Label", look.captionKey, {0, y, 0}, look.width + (look.captionInside ? -16 : 40),
                     look.fontSize * 1.4f, look.fontSize, depth + 2);
        caption->font = "bold";
    }
    return go->AddComponent<eng::Button>();
}

eng::Button* AddTextButton(eng::GameObject* parent, const std::string& name, const std::string& plate,
                           const std::string& captionKey, eng::Vec3 pos, float width, float height,
                           int depth) {
    // The font follows the plate's height: a plate 70 high gets size 28. iconSize is never read,
    // as there is no icon.
    const ButtonLook look{.plate = plate,
                          .icon = "",
                          .captionKey = captionKey,
                          .width = width,
                          .height = height,
                          .iconSize = 0,
                          .fontSize = height * 0.4f,
                          .captionInside = true};
    return AddButton(parent, name, pos, look, depth);
}

eng::Button* AddIconButton(eng::GameObject* parent, const std::string& name, const std::string& plate,
                           const std::string& icon, eng::Vec3 pos, float size, float iconSize, int depth) {
    const ButtonLook look{.plate = plate,
                          .icon = icon,
                          .captionKey = "",
                          .width = size,
                          .height = size,
                          .iconSize = iconSize,
                          .fontSize = 0,
                          .captionInside = false};
    return AddButton(parent, name, pos, look, depth);
}

eng::Button* AddCloseButton(eng::GameObject* parent, eng::Vec3 pos, int depth) {
    return AddIconButton(parent, "uiCloseBtn", "Btn_Red", "Icon_Close", pos, 72, 44, depth);
}

void AddBoxClips(eng::Animation* animation, const std::string& openName, const std::string& closeName,
                 float seconds) {
    const Fade fadeIn{0, 1}, fadeOut{1, 0};
    // The close clip mirrors the open one: 0.8 to 1 while fading in, then 1 to 0.8 while fading
    // out.
    animation->AddClip(PopClip(openName, 0.8f, 1, &fadeIn, seconds));
    animation->AddClip(PopClip(closeName, 1, 0.8f, &fadeOut, seconds));
}

// The clips are named from the dialog's openAniName and closeAniName as they are now, so set those
// before the call.
void AddDialogClips(UIDialog* dialog, eng::GameObject* box) {
    dialog->ani = box->AddComponent<eng::Animation>();
    AddBoxClips(dialog->ani, dialog->openAniName, dialog->closeAniName, 0.2f);
    // Slightly longer than the 0.2 s clip, so the close clip can finish before the dialog hides.
    dialog->closeWait = 0.25f;
}

} // namespace game
