// Sound playback as the game sees it: clips loaded by resource path, played on sources.
#pragma once

#include "engine/core/Component.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace eng {

struct AudioClip {
    std::string name;
    int id = 0;          // backend handle; 0 when nothing could be loaded
    double duration = 0; // seconds
    bool Valid() const { return id != 0; }
};

// Implemented by the backends: SDL_mixer on the desktop, a log of names when headless.
class Audio {
  public:
    virtual ~Audio() = default;
    // Loads a sound file; id 0 when it cannot be read.
    virtual AudioClip Load(const std::filesystem::path& file, const std::string& name) = 0;
    virtual void Play(const AudioClip& clip, float volume) = 0;
    // Names of the clips played since start, oldest first.
    const std::vector<std::string>& PlayedLog() const { return played; }

  protected:
    std::vector<std::string> played;
};

// A source that plays clips once; it counts as playing until the clip's length has passed.
class AudioSource : public Component {
  public:
    float volume = 1;
    void PlayOneShot(const AudioClip& clip);
    bool IsPlaying() const;

  private:
    std::int64_t busyUntilMs = 0;
};

} // namespace eng
