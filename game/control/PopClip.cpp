// The dialogs' opening and closing clip.
#include "game/control/PopClip.h"

namespace game {

// Builds a clip whose scale track, and alpha track if a fade is given, run from time 0 to the same
// end.
eng::AnimationClip PopClip(const std::string& name, float fromScale, float toScale, const Fade* fade,
                           float seconds) {
    const float LENGTH = seconds;
    eng::AnimationClip clip;
    clip.name = name;
    clip.length = LENGTH;
    eng::AnimationTrack scale;
    scale.property = eng::AnimationTrack::Property::Scale;
    scale.keys = {{0, {fromScale, fromScale, 1}}, {LENGTH, {toScale, toScale, 1}}};
    clip.tracks = {scale};
    if (fade) {
        eng::AnimationTrack alpha;
        alpha.property = eng::AnimationTrack::Property::Alpha;
        // Alpha sits in the first component. The fade's values are copied into the keys, so a
        // caller's local Fade may end afterwards.
        alpha.keys = {{0, {fade->from, 0, 0}}, {LENGTH, {fade->to, 0, 0}}};
        clip.tracks.push_back(alpha);
    }
    return clip;
}

} // namespace game
