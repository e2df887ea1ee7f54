// SDL2 textures: image files decoded when first drawn, text through SDL_ttf, eviction of the unused.
#include "engine/sdl/SdlRenderer.h"

#include "engine/sdl/PngStream.h"

#include "engine/core/Log.h"
#include "engine/res/ImageSize.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <malloc.h>
#include <optional>

namespace eng {
namespace fs = std::filesystem;

void SdlRenderer::SetBlend(const Entry& entry) {
    // Opaque images are copied without blending, which costs on a GPU emulated in software too.
    SDL_SetTextureBlendMode(entry.texture, entry.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

SDL_Texture* SdlRenderer::Resident(Entry& entry) {
    if (!entry.texture && !entry.broken) {
        entry.texture = MakeTexture(entry);
        entry.broken = !entry.texture;
        if (entry.texture) {
            SetBlend(entry);
        }
    }
    entry.lastDrawn = frameTicks;
    entry.lastFrame = frameNumber;
    entry.inBase = entry.inBase || drawingBase;
    return entry.texture;
}

std::size_t SdlRenderer::ResidentCount() const {
    return static_cast<std::size_t>(std::count_if(textures.begin(), textures.end(),
                                                  [](const auto& e) { return e.second.texture != nullptr; }));
}

void SdlRenderer::EvictUnused() {
    for (auto& [id, entry] : textures) {
        // Text is small and cannot be read back from a file: it stays until it is released.
        if (entry.texture && !entry.file.empty() && entry.lastFrame != frameNumber &&
            frameTicks - entry.lastDrawn >= evictAfterMs) {
            SDL_DestroyTexture(entry.texture);
            entry.texture = nullptr;
        }
    }
}

TextureInfo SdlRenderer::Adopt(SDL_Texture* tex, Entry source, TextureId id) {
    if (!tex) {
        return {};
    }
    int w = 0, h = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &w, &h);
    if (id == 0) {
        id = nextId++;
    }
    source.texture = tex;
    source.lastDrawn = frameTicks;
    source.lastFrame = frameNumber;
    SetBlend(source);
    textures[id] = std::move(source);
    return {id, w, h};
}

SDL_Texture* SdlRenderer::MakeTexture(Entry& source) {
    SDL_Surface* img = nullptr;
    if (!source.file.empty()) {
        if (SDL_Texture* streamed = StreamPngTexture(renderer, source.file, source.opaque)) {
            return streamed;
        }
        img = IMG_Load(source.file.string().c_str());
        if (!img) {
            LogWarning("SdlRenderer: cannot read " + source.file.string() + ": " + IMG_GetError());
            return nullptr;
        }
        source.opaque =
            !SDL_ISPIXELFORMAT_ALPHA(img->format->format) && img->format->Amask == 0 && !SDL_HasColorKey(img);
    } else {
        const TextRequest& req = source.text;
        TTF_Font* font = fonts.Pick(req.font, std::clamp(req.pixelSize, 1, 512), req.text);
        if (!font || req.text.empty()) {
            return nullptr;
        }
        SDL_Color white{255, 255, 255, 255};
        img = req.wrapWidth > 0 ? TTF_RenderUTF8_Blended_Wrapped(font, req.text.c_str(), white,
                                                                 static_cast<Uint32>(req.wrapWidth))
                                : TTF_RenderUTF8_Blended(font, req.text.c_str(), white);
        if (!img) {
            LogWarning(std::string("SdlRenderer: text failed: ") + TTF_GetError());
            return nullptr;
        }
    }
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, img);
    SDL_FreeSurface(img);
    if (!source.file.empty()) {
        // The decoded picture was megabytes, freed now that the texture holds it: hand the memory
        // back to the system rather than leave it in the allocator's pool.
        malloc_trim(0);
    }
    if (!tex) {
        LogWarning(std::string("SdlRenderer: texture failed: ") + SDL_GetError());
    }
    return tex;
}

TextureInfo SdlRenderer::LoadTexture(const fs::path& file) {
    Entry e;
    e.file = file;
    SDL_Texture* tex = MakeTexture(e); // before e is moved into Adopt
    return Adopt(tex, std::move(e));
}

TextureInfo SdlRenderer::LoadTextureWhenShown(const fs::path& file) {
    std::optional<ImageSize> size = ReadImageFileSize(file);
    if (!size) {
        return LoadTexture(file); // not a header we read: decode it now, and say so when it fails
    }
    Entry e;
    e.file = file;
    TextureId id = nextId++;
    textures[id] = std::move(e);
    return {id, size->width, size->height};
}

TextureInfo SdlRenderer::RenderText(const TextRequest& req) {
    Entry e;
    e.text = req;
    SDL_Texture* tex = MakeTexture(e);
    return Adopt(tex, std::move(e));
}

void SdlRenderer::ReleaseTexture(TextureId id) {
    if (auto it = textures.find(id); it != textures.end()) {
        if (it->second.texture) {
            SDL_DestroyTexture(it->second.texture);
        }
        textures.erase(it);
    }
}

} // namespace eng
