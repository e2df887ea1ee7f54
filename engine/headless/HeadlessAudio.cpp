// The headless sound log.
#include "engine/headless/HeadlessAudio.h"

#include "engine/res/WavFile.h"

namespace eng {

// Gives each loaded clip its measured length and a handle counted up from 1; Play logs the name of
// a clip whose handle is nonzero.
AudioClip HeadlessAudio::Load(const std::filesystem::path& file, const std::string& name) {
    AudioClip clip;
    clip.name = name;
    clip.duration = WavDuration(file);
    clip.id = nextId++;
    return clip;
}

void HeadlessAudio::Play(const AudioClip& clip, float /*volume*/) {
    if (clip.id != 0) {
        played.push_back(clip.name);
    }
}

} // namespace eng
