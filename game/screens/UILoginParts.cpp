// The sign-in dialogs' shared parts.
#include "game/screens/UILoginParts.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Sprite.h"
#include "game/screens/ScreenParts.h"

namespace game {

// Makes a label through AddLabel at depth 3 and gives it the sign-in dialogs' shared ink, so
// callers choose neither depth nor colour.
eng::Label* AddLoginText(eng::GameObject* box, const std::string& name, const std::string& key, eng::Vec3 pos,
                         float width, float height, float fontSize) {
    eng::Label* label = AddLabel(box, name, key, pos, width, height, fontSize, 3);
    label->color = LOGIN_INK;
    return label;
}

} // namespace game
