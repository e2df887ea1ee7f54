// SDL_mixer playback.
#include "engine/sdl/SdlAudio.h"

#include "engine/core/Log.h"
#include "engine/res/WavFile.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace eng {

// Plays clips through SDL_mixer, opening the device on the first Load or Available call and
// remembering the outcome. Load turns a file into a clip whose id tells Play what to do: positive
// is a loaded chunk, -1 is silent for want of a device, 0 is a failed load.
SdlAudio::SdlAudio() = default;

bool SdlAudio::Open() {
    if (tried) {
        return open;
    }
    // Set before the attempts, so a failure is not retried or logged for each clip.
    tried = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        LogWarning(std::string("Audio: no audio device, sound is silent (") + SDL_GetError() + ")");
        return false;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        LogWarning(std::string("Audio: cannot open the audio device, sound is silent (") + Mix_GetError() +
                   ")");
        // Closed again: left open, its driver's thread would keep looking for devices, waking a
        // still table for nothing.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(16);
    open = true;
    return true;
}

SdlAudio::~SdlAudio() {
    if (open) {
        // Playback stops before the chunks it reads are freed, and they are freed while the mixer
        // is still open.
        Mix_HaltChannel(-1);
        for (Mix_Chunk* c : chunks) {
            Mix_FreeChunk(c);
        }
        Mix_CloseAudio();
    }
}

AudioClip SdlAudio::Load(const std::filesystem::path& file, const std::string& name) {
    AudioClip clip;
    clip.name = name;
    // Read from the file itself, so the length is known even without a device.
    clip.duration = WavDuration(file);
    if (!Open()) {
        clip.id = -1; // known but silent: plays are still logged
        return clip;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
    if (!chunk) {
        LogWarning("Audio: cannot load " + file.string() + ": " + Mix_GetError());
        return clip;
    }
    chunks.push_back(chunk);
    // The size after the push is the index plus one: the first clip gets id 1 and plays chunks[0],
    // leaving 0 free for failure.
    clip.id = static_cast<int>(chunks.size());
    return clip;
}

void SdlAudio::Play(const AudioClip& clip, float volume) {
    if (clip.id == 0) {
        return;
    }
    played.push_back(clip.name);
    if (!open || clip.id < 0) {
        return;
    }
    Mix_Chunk* chunk = chunks[static_cast<std::size_t>(clip.id - 1)];
    // 0.5 becomes 64 of 128. The volume belongs to the chunk, so it also changes copies of this
    // clip already playing.
    Mix_VolumeChunk(chunk, static_cast<int>(volume * MIX_MAX_VOLUME));
    Mix_PlayChannel(-1, chunk, 0);
}

} // namespace eng
