// The headless backend over SDL's software renderer.
#include "engine/headless/HeadlessBackend.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_image.h>

namespace eng {
namespace {
bool MakeSurface(int w, int h, SDL_Renderer*& r, SDL_Surface*& s) {
    s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        Log(std::string("Headless: no surface: ") + SDL_GetError());
        return false;
    }
    r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        Log(std::string("Headless: no software renderer: ") + SDL_GetError());
        SDL_FreeSurface(s);
        s = nullptr;
        return false;
    }
    return true;
}
} // namespace

HeadlessBackend::~HeadlessBackend() {
    renderer.reset();
    IMG_Quit();
}

bool HeadlessBackend::Init(const BackendConfig& config, DeviceInfo& device) {
    int w = config.width > 0 ? config.width : 720;
    int h = config.height > 0 ? config.height : 1280;
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    SDL_Renderer* r = nullptr;
    SDL_Surface* s = nullptr;
    if (!MakeSurface(w, h, r, s)) {
        return false;
    }
    renderer = std::make_unique<SdlRenderer>(r, s, config.fontFolder);
    renderer->tileLargeQuads = true;
    ApplyScreenSize(device, w, h);
    device.dpi = 320; // a phone: 720 x 1280 at this density is a 4.6 inch screen
    return true;
}

void HeadlessBackend::Resize(int width, int height, DeviceInfo& device) {
    SDL_Renderer* r = nullptr;
    SDL_Surface* s = nullptr;
    if (width <= 0 || height <= 0 || !MakeSurface(width, height, r, s)) {
        return;
    }
    renderer->ReplaceSurface(r, s);
    ApplyScreenSize(device, width, height);
}

} // namespace eng
