// The clip with which the table's small dialogs open and close.
#pragma once

#include "engine/ui/Animation.h"

namespace game {

struct Fade {
    float from = 1;
    float to = 1;
};

// Scales the dialog from fromScale to toScale in 0.2 seconds and, given a fade, changes its alpha
// over the same time.
eng::AnimationClip PopClip(const char* name, float fromScale, float toScale, const Fade* fade = nullptr);

} // namespace game
