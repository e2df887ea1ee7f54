// Audio sources.
#include "engine/core/Audio.h"

#include "engine/core/Engine.h"

namespace eng {

// Plays clips through the audio backend, if there is one, and tells from the real-time clock
// whether a source is still playing.
void AudioSource::PlayOneShot(const AudioClip& clip) {
    Engine& e = GetEngine();
    if (Audio* a = e.GetAudio()) {
        a->Play(clip, volume);
    }
    std::int64_t end = e.Clock().RealMilliseconds() + static_cast<std::int64_t>(clip.duration * 1000);
    // A short clip started over a longer one must not bring the end forward.
    if (end > busyUntilMs) {
        busyUntilMs = end;
    }
}

bool AudioSource::IsPlaying() const {
    return gameObject && GetEngine().Clock().RealMilliseconds() < busyUntilMs;
}

} // namespace eng
