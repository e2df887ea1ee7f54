// SDL_mixer playback and the headless sound log.
#include "engine/sdl/SdlAudio.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <fstream>

namespace eng {

double WavDuration(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    char riff[12];
    if (!in.read(riff, 12) || std::string(riff, 4) != "RIFF" || std::string(riff + 8, 4) != "WAVE") {
        return 0;
    }
    std::uint32_t byteRate = 0;
    for (int guard = 0; guard < 64; ++guard) {
        char head[8];
        if (!in.read(head, 8)) {
            return 0;
        }
        std::uint32_t size = static_cast<unsigned char>(head[4]) | static_cast<unsigned char>(head[5]) << 8 |
                             static_cast<unsigned char>(head[6]) << 16 |
                             static_cast<std::uint32_t>(static_cast<unsigned char>(head[7])) << 24;
        std::string id(head, 4);
        if (id == "fmt " && size >= 16) {
            unsigned char fmt[16];
            if (!in.read(reinterpret_cast<char*>(fmt), 16)) {
                return 0;
            }
            byteRate = fmt[8] | fmt[9] << 8 | fmt[10] << 16 | static_cast<std::uint32_t>(fmt[11]) << 24;
            in.seekg(size - 16 + (size & 1), std::ios::cur);
        } else if (id == "data") {
            return byteRate ? static_cast<double>(size) / byteRate : 0;
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    return 0;
}

SdlAudio::SdlAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log(std::string("Audio: no audio device, sound is silent (") + SDL_GetError() + ")");
        return;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log(std::string("Audio: cannot open the audio device, sound is silent (") + Mix_GetError() + ")");
        return;
    }
    Mix_AllocateChannels(16);
    open = true;
}

SdlAudio::~SdlAudio() {
    if (open) {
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
    clip.duration = WavDuration(file);
    if (!open) {
        clip.id = -1; // known but silent: plays are still logged
        return clip;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
    if (!chunk) {
        Log("Audio: cannot load " + file.string() + ": " + Mix_GetError());
        return clip;
    }
    chunks.push_back(chunk);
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
    Mix_VolumeChunk(chunk, static_cast<int>(volume * MIX_MAX_VOLUME));
    Mix_PlayChannel(-1, chunk, 0);
}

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
