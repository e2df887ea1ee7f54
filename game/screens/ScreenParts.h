// Small builders the screens share: the mask, the dialog frame, labels and buttons.
#pragma once

#include "engine/core/Math.h"

#include <functional>
#include <string>

namespace eng {
class Animation;
class Button;
class GameObject;
class Label;
class Panel;
class Sprite;
} // namespace eng

namespace game {

class UIDialog;

// The design sizes of the two layouts; index 0 portrait, 1 landscape.
struct ScreenLayout {
    static constexpr int PORTRAIT = 0;
    static constexpr int LANDSCAPE = 1;
    static constexpr int BOTH = -1; // one panel that serves both layouts
    static float Width(int layout) { return layout == LANDSCAPE ? 1280.0f : 720.0f; }
    static float Height(int layout) { return layout == LANDSCAPE ? 720.0f : 1280.0f; }
    static const char* Suffix(int layout) {
        return layout == LANDSCAPE ? "_L" : layout == PORTRAIT ? "_P" : "";
    }
};

// Draw-order depths of the main screen's layers.
struct ScreenDepth {
    static constexpr int BARS = 1000;
    static constexpr int GAME_MENU = 1500;
    static constexpr int DIALOG = 2000;
    static constexpr int BOX = 3000; // message boxes, above every screen
};

// An object from the template registered under path (registered by factory on first use); without
// the engine's resources (unit tests) factory builds it directly.
eng::GameObject* InstantiateTemplate(const char* path,
                                     const std::function<eng::GameObject*(eng::GameObject*)>& factory,
                                     eng::GameObject* parent);
// A panel object (inactive) under parent, stretched over the parent's area.
eng::Panel* AddScreenPanel(eng::GameObject* parent, const std::string& name, int depth);
// The "MASK" child: a touchable dark sprite over the whole visible root (see UIBase::SetMaskActive).
eng::Sprite* AddMask(eng::GameObject* panel);
// A nine-sliced sprite object.
eng::Sprite* AddFrame(eng::GameObject* parent, const std::string& name, const std::string& sprite,
                      eng::Vec3 pos, float width, float height, int depth);
// A dialog's parts: its hidden panel, which takes the dialog's component and carries the mask, and
// the framed box its contents go on, centred.
struct DialogFrame {
    eng::GameObject* panel = nullptr;
    eng::GameObject* box = nullptr;
    eng::Label* title = nullptr; // with a title key only
};
// A hidden panel with its mask and a framed box of w x h; with a title key, a title plate
// headerWidth wide on top of the box (0: the box's width less 200).
DialogFrame BuildDialogFrame(eng::GameObject* parent, const std::string& name, int depth, float w, float h,
                             const std::string& titleKey = "", float headerWidth = 0);
// A label whose text follows a localisation key.
eng::Label* AddLabel(eng::GameObject* parent, const std::string& name, const std::string& key, eng::Vec3 pos,
                     float width, float height, float fontSize, int depth);
// A button: a touchable plate sprite, optionally an icon and a caption below or on it.
struct ButtonLook {
    std::string plate = "Btn_Round";
    std::string icon;       // empty: none
    std::string captionKey; // empty: none
    float width = 96, height = 96;
    float iconSize = 56;
    float fontSize = 24;
    bool captionInside = false; // caption centred on the plate rather than below it
};
eng::Button* AddButton(eng::GameObject* parent, const std::string& name, eng::Vec3 pos,
                       const ButtonLook& look, int depth);
// A plate with its caption on it, as the dialogs' answer buttons are.
eng::Button* AddTextButton(eng::GameObject* parent, const std::string& name, const std::string& plate,
                           const std::string& captionKey, eng::Vec3 pos, float width, float height,
                           int depth);
// A square plate with an icon; the red close button of a dialog's top corner is one.
eng::Button* AddIconButton(eng::GameObject* parent, const std::string& name, const std::string& plate,
                           const std::string& icon, eng::Vec3 pos, float size, float iconSize, int depth);
eng::Button* AddCloseButton(eng::GameObject* parent, eng::Vec3 pos, int depth);
// The open and close clips of the dialogs: a quick scale with a fade.
void AddBoxClips(eng::Animation* animation, const std::string& openName, const std::string& closeName,
                 float seconds);
// A dialog's open and close clips on its box; a close waits 0.25 s for its clip before the dialog hides.
void AddDialogClips(UIDialog* dialog, eng::GameObject* box);

} // namespace game
