// Sound for a run without a sound device: clips are read for their length, and plays are only logged.
#pragma once

#include "engine/core/Audio.h"

namespace eng {

// Every clip gets a handle, so that a play of any known clip shows in the log.
class HeadlessAudio final : public Audio {
  public:
    AudioClip Load(const std::filesystem::path& file, const std::string& name) override;
    void Play(const AudioClip& clip, float volume) override;

  private:
    int nextId = 1;
};

} // namespace eng
