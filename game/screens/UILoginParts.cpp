// The sign-in dialogs' shared parts.
#include "game/screens/UILoginParts.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widget.h"
#include "game/screens/ScreenParts.h"
#include "game/screens/UIBase.h"

namespace game {

LoginFrame BuildLoginFrame(eng::GameObject* parent, const std::string& name, int depth, float w, float h,
                           const std::string& titleKey) {
    eng::Panel* panel = AddScreenPanel(parent, name, depth);
    AddMask(panel->gameObject);
    eng::GameObject* box = AddFrame(panel->gameObject, "Box", "Dialog_Frame", {0, 0, 0}, w, h, 1)->gameObject;
    if (!titleKey.empty()) {
        AddFrame(box, "Header", "Dialog_Header", {0, h / 2 - 50, 0}, w - 200, 72, 2);
        eng::Label* title = AddLabel(box, "uiTitle", titleKey, {0, h / 2 - 50, 0}, w - 240, 56, 40, 3);
        title->font = "bold";
    }
    return {panel->gameObject, box};
}

void AddLoginClips(UIDialog* dialog, eng::GameObject* box) {
    dialog->ani = box->AddComponent<eng::Animation>();
    AddBoxClips(dialog->ani, dialog->openAniName, dialog->closeAniName, 0.2f);
    dialog->closeWait = 0.25f;
}

eng::Label* AddLoginText(eng::GameObject* box, const std::string& name, const std::string& key, eng::Vec3 pos,
                         float width, float height, float fontSize) {
    eng::Label* label = AddLabel(box, name, key, pos, width, height, fontSize, 3);
    label->color = LOGIN_INK;
    return label;
}

} // namespace game
