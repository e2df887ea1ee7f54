// The clip with which the table's small dialogs open and close.
#pragma once

#include "engine/ui/Animation.h"

#include <string>

namespace game {

struct Fade {
    float from = 1;
    float to = 1;
};

// Scales the dialog from fromScale to toScale in the given time (0.2 seconds unless told) and,
// given a fade, changes its alpha over the same time.
eng::AnimationClip PopClip(const std::string& name, float fromScale, float toScale,
                           const Fade* fade = nullptr, float seconds = 0.2f);

} // namespace game
