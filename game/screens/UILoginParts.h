// What the sign-in dialogs share: their depths, their ink and the texts they show.
#pragma once

#include "engine/core/Math.h"

#include <string>

namespace eng {
class GameObject;
class Label;
} // namespace eng

namespace game {

// Draw-order depths of the sign-in dialogs: above the screens they open from, the offers above
// any screen, their message box above everything.
struct LoginDepth {
    static constexpr int LOGIN = 2200;
    static constexpr int DATA_USE = 2400;
    static constexpr int OFFER = 2600;
    static constexpr int NEW_CARD_FRONT = 3200;
    static constexpr int BOX = 3400;
};

inline const eng::Color LOGIN_INK = eng::Color::Rgb(0x3a2a1a);

// A dark text in the box.
eng::Label* AddLoginText(eng::GameObject* box, const std::string& name, const std::string& key, eng::Vec3 pos,
                         float width, float height, float fontSize);

} // namespace game
