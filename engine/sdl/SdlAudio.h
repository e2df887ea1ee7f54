// Sound through SDL_mixer; silent (with one log line) when the machine has no audio device.
#pragma once

#include "engine/core/Audio.h"

#include <vector>

struct Mix_Chunk;

namespace eng {

// The device is opened when the first clip is loaded, not at start: the first frame does not wait
// for the sound system (slow to answer on some machines, and absent on others).
class SdlAudio final : public Audio {
  public:
    SdlAudio();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;
    AudioClip Load(const std::filesystem::path& file, const std::string& name) override;
    void Play(const AudioClip& clip, float volume) override;
    bool Available() { return Open(); }

  private:
    bool Open();
    bool tried = false, open = false;
    std::vector<Mix_Chunk*> chunks; // id - 1
};

} // namespace eng
