// The sound manager.
#include "game/screens/SoundManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/res/Resources.h"
#include "game/settings/GameSetting.h"

namespace game {

// Plays one-shot sounds by name through audio sources on the manager's own object. Awake finds or
// adds the first source; PlaySound checks the setting and hands over to ReadSoundData, which loads
// the clip and plays it. ReadSoundData does not look at the setting itself, so a direct call
// sounds even with sound off.
void SoundManager::Awake() {
    audioSource = gameObject->GetComponent<eng::AudioSource>();
    if (!audioSource) {
        audioSource = gameObject->AddComponent<eng::AudioSource>();
    }
}

void SoundManager::PlaySound(const std::string& audioFileName) {
    GameSetting* settings = GameSetting::Instance();
    // Without a settings instance the game stays silent, as with sound off.
    if (settings && settings->sound != 0) {
        ReadSoundData(audioFileName);
    }
}

void SoundManager::ReadSoundData(const std::string& audioFileName) {
    eng::Engine& e = GetEngine();
    if (!e.GetServices().resources) {
        return;
    }
    eng::AudioClip clip = e.Res().LoadSound("Music/Sound/" + audioFileName);
    for (eng::AudioSource* source : sourceList) {
        if (!source->IsPlaying()) {
            audioSource = source;
            break;
        }
    }
    if (!audioSource) {
        audioSource = gameObject->AddComponent<eng::AudioSource>();
        sourceList.push_back(audioSource);
    }
    audioSource->PlayOneShot(clip);
}

} // namespace game
