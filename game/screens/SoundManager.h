// Plays the game's sound effects by name, unless sound is switched off in the settings.
//
// Sounds are the resources "Music/Sound/<name>". Each play takes the first source of the pool that is
// not playing, adding a new source when all are busy, so sounds started together overlap.
#pragma once

#include "engine/core/Audio.h"
#include "game/util/Singleton.h"

#include <string>
#include <vector>

namespace game {

class SoundManager : public Singleton<SoundManager> {
  public:
    eng::AudioSource* audioSource = nullptr;
    std::vector<eng::AudioSource*> sourceList;

    void Awake() override;
    void PlaySound(const std::string& audioFileName);
    void ReadSoundData(const std::string& audioFileName);
};

} // namespace game
