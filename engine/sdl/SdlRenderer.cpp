// SDL2 drawing: the output, the frame kept between frames, triangles through RenderGeometry, the
// capture (the textures are in SdlTextures.cpp).
#include "engine/sdl/SdlRenderer.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

namespace eng {
namespace fs = std::filesystem;

namespace {
bool MakeSurface(int w, int h, SDL_Renderer*& r, SDL_Surface*& s) {
    s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        LogWarning(std::string("Headless: no surface: ") + SDL_GetError());
        return false;
    }
    r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        LogWarning(std::string("Headless: no software renderer: ") + SDL_GetError());
        SDL_FreeSurface(s);
        s = nullptr;
        return false;
    }
    return true;
}
} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* r, SDL_Surface* s, fs::path fontFolder)
    : renderer(r), surface(s), fonts(std::move(fontFolder)) {}

std::unique_ptr<SdlRenderer> SdlRenderer::OpenOffscreen(int width, int height, fs::path fontFolder) {
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    SDL_Renderer* r = nullptr;
    SDL_Surface* s = nullptr;
    if (!MakeSurface(width, height, r, s)) {
        IMG_Quit();
        return nullptr;
    }
    auto out = std::make_unique<SdlRenderer>(r, s, std::move(fontFolder));
    out->offscreen = true;
    out->tileLargeQuads = true;
    return out;
}

SdlRenderer::~SdlRenderer() {
    DropAll();
    if (offscreen) {
        IMG_Quit();
    }
}

bool SdlRenderer::ResizeOutput(int width, int height) {
    SDL_Renderer* r = nullptr;
    SDL_Surface* s = nullptr;
    if (!offscreen || !MakeSurface(width, height, r, s)) {
        return false;
    }
    ReplaceSurface(r, s);
    return true;
}

void SdlRenderer::DestroyTextures() {
    if (base) {
        SDL_DestroyTexture(base);
        base = nullptr;
    }
    for (auto& [id, entry] : textures) {
        if (entry.texture) {
            SDL_DestroyTexture(entry.texture);
            entry.texture = nullptr;
        }
    }
}

void SdlRenderer::DropAll() {
    DestroyTextures();
    textures.clear();
    if (renderer) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    if (surface) {
        SDL_FreeSurface(surface);
        surface = nullptr;
    }
}

void SdlRenderer::ReplaceSurface(SDL_Renderer* r, SDL_Surface* s) {
    DestroyTextures();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    renderer = r;
    surface = s;
    // Every texture is made again on the new renderer when it is next drawn.
}

int SdlRenderer::OutputWidth() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    return w;
}

int SdlRenderer::OutputHeight() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    return h;
}

void SdlRenderer::StartFrame(Color c) {
    clearColor = c;
    frameTicks = SDL_GetTicks64();
    ++frameNumber;
}

void SdlRenderer::BeginFrame(Color c) {
    StartFrame(c);
    Clear();
}

void SdlRenderer::BeginFrameIn(Color c, const Rect& area) {
    if (!keepsLastFrame) {
        BeginFrame(c);
        return;
    }
    StartFrame(c);
    int x0 = std::max(0, static_cast<int>(std::floor(area.x)));
    int y0 = std::max(0, static_cast<int>(std::floor(area.y)));
    int x1 = std::min(OutputWidth(), static_cast<int>(std::ceil(area.x + area.width)));
    int y1 = std::min(OutputHeight(), static_cast<int>(std::ceil(area.y + area.height)));
    frameArea = PixelArea{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    ClipToFrameArea();
    // SDL clears the whole output whatever the clip: the area is filled instead.
    FillWithClearColor(&*frameArea);
}

void SdlRenderer::ClipToFrameArea() {
    if (!frameArea) {
        SDL_RenderSetClipRect(renderer, nullptr);
        return;
    }
    SDL_Rect r{frameArea->x, frameArea->y, frameArea->w, frameArea->h};
    SDL_RenderSetClipRect(renderer, &r);
}

bool SdlRenderer::ProbeKeepsLastFrame() {
    keepsLastFrame = false;
    if (surface) {
        return false;
    }
    // Two frames, black but for a corner pixel of a different dark red, shown one after the other.
    for (Uint8 mark : {1, 2}) {
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_SetRenderDrawColor(renderer, mark, 0, 0, 255);
        SDL_Rect corner{0, 0, 1, 1};
        SDL_RenderFillRect(renderer, &corner);
        SDL_RenderPresent(renderer);
    }
    Uint8 px[4] = {};
    SDL_Rect corner{0, 0, 1, 1};
    if (SDL_RenderReadPixels(renderer, &corner, SDL_PIXELFORMAT_ABGR8888, px, 4) == 0) {
        keepsLastFrame = px[0] == 2 && px[1] == 0 && px[2] == 0;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    return keepsLastFrame;
}

void SdlRenderer::Clear() {
    SDL_RenderSetClipRect(renderer, nullptr);
    FillWithClearColor(nullptr);
}

void SdlRenderer::FillWithClearColor(const PixelArea* area) {
    const Color& c = clearColor;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(c.r * 255), static_cast<Uint8>(c.g * 255),
                           static_cast<Uint8>(c.b * 255), 255);
    if (area) {
        SDL_Rect fill{area->x, area->y, area->w, area->h};
        SDL_RenderFillRect(renderer, &fill);
    } else {
        SDL_RenderClear(renderer);
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

Uint32 SdlRenderer::BaseFormat() const {
    // The software rasteriser blends into the kept picture exactly as into the output only when both
    // have the same pixel format; a GPU blends alike into any 8-bit target.
    if (surface) {
        return surface->format->format;
    }
    if (tileLargeQuads) {
        if (SDL_Window* w = SDL_RenderGetWindow(renderer); w) {
            if (SDL_Surface* s = SDL_GetWindowSurface(w); s) {
                return s->format->format;
            }
        }
    }
    return SDL_PIXELFORMAT_ARGB8888;
}

bool SdlRenderer::BeginBase() {
    int w = OutputWidth(), h = OutputHeight();
    int bw = 0, bh = 0;
    if (base && (SDL_QueryTexture(base, nullptr, nullptr, &bw, &bh) != 0 || bw != w || bh != h)) {
        SDL_DestroyTexture(base);
        base = nullptr;
    }
    if (!base) {
        base = SDL_CreateTexture(renderer, BaseFormat(), SDL_TEXTUREACCESS_TARGET, w, h);
    }
    if (!base || SDL_SetRenderTarget(renderer, base) != 0) {
        LogWarning(std::string("SdlRenderer: no kept picture, every layer is drawn each frame: ") +
                   SDL_GetError());
        baseFailed = true;
        return false;
    }
    for (auto& [id, entry] : textures) {
        entry.inBase = false;
    }
    drawingBase = true;
    Clear();
    return true;
}

void SdlRenderer::EndBase() {
    drawingBase = false;
    SDL_SetRenderTarget(renderer, nullptr);
    DrawBase();
}

void SdlRenderer::DrawBase() {
    if (!base) {
        return;
    }
    // What the kept picture shows is on screen: its images are not given back, so that the next
    // change below the top does not wait for them to be decoded again.
    for (auto& [id, entry] : textures) {
        if (entry.inBase) {
            entry.lastDrawn = frameTicks;
            entry.lastFrame = frameNumber;
        }
    }
    // Copied pixel for pixel over the whole output (or the frame's area): the frame is the same as if
    // drawn in full.
    ClipToFrameArea();
    SDL_SetTextureBlendMode(base, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer, base, nullptr, nullptr);
}

void SdlRenderer::SetClip(const Rect* r) {
    if (!r) {
        clippedAway = false;
        ClipToFrameArea();
        return;
    }
    SDL_Rect rect{static_cast<int>(std::floor(r->x)), static_cast<int>(std::floor(r->y)),
                  static_cast<int>(std::ceil(r->width)), static_cast<int>(std::ceil(r->height))};
    clippedAway = false;
    if (frameArea) {
        SDL_Rect area{frameArea->x, frameArea->y, frameArea->w, frameArea->h};
        SDL_Rect both{0, 0, 0, 0};
        if (!SDL_IntersectRect(&rect, &area, &both)) {
            clippedAway = true; // nothing of what follows is drawn
            return;
        }
        rect = both;
    }
    SDL_RenderSetClipRect(renderer, &rect);
}

void SdlRenderer::Submit(SDL_Texture* tex, const Vertex* v, int count, const int* indices, int indexCount) {
    sdlVertices.resize(sizeof(SDL_Vertex) * static_cast<std::size_t>(count));
    auto* out = reinterpret_cast<SDL_Vertex*>(sdlVertices.data());
    auto byte = [](float f) { return static_cast<Uint8>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
    for (int i = 0; i < count; ++i) {
        out[i].position = {v[i].x, v[i].y};
        out[i].color = {byte(v[i].color.r), byte(v[i].color.g), byte(v[i].color.b), byte(v[i].color.a)};
        out[i].tex_coord = {v[i].u, v[i].v};
    }
    if (SDL_RenderGeometry(renderer, tex, out, count, indices, indexCount) != 0) {
        LogWarning(std::string("SdlRenderer: geometry failed: ") + SDL_GetError());
    }
}

namespace {
constexpr float TILE_PIXELS = 192;

Vertex Bilinear(const Vertex q[4], float s, float t) {
    // q: bottom-left, top-left, top-right, bottom-right as the UI emits them; s across, t upward.
    auto mix = [](const Vertex& a, const Vertex& b, float k) {
        Vertex r;
        r.x = a.x + (b.x - a.x) * k;
        r.y = a.y + (b.y - a.y) * k;
        r.u = a.u + (b.u - a.u) * k;
        r.v = a.v + (b.v - a.v) * k;
        r.color = Color::Lerp(a.color, b.color, k);
        return r;
    };
    return mix(mix(q[0], q[3], s), mix(q[1], q[2], s), t);
}
} // namespace

void SdlRenderer::SubmitTiled(SDL_Texture* tex, const Vertex* v, int count, const int* indices,
                              int indexCount) {
    tileVertices.clear();
    tileIndices.clear();
    // The UI sends quads: four vertices and the six indices 0 1 2 0 2 3 of them.
    for (int i = 0; i + 5 < indexCount; i += 6) {
        int base = indices[i];
        if (base < 0 || base + 3 >= count || indices[i + 1] != base + 1 || indices[i + 2] != base + 2 ||
            indices[i + 5] != base + 3) {
            continue;
        }
        const Vertex* q = v + base;
        float w = std::max(std::abs(q[3].x - q[0].x) + std::abs(q[3].y - q[0].y),
                           std::abs(q[2].x - q[1].x) + std::abs(q[2].y - q[1].y));
        float h = std::max(std::abs(q[1].x - q[0].x) + std::abs(q[1].y - q[0].y),
                           std::abs(q[2].x - q[3].x) + std::abs(q[2].y - q[3].y));
        int nx = std::max(1, static_cast<int>(std::ceil(w / TILE_PIXELS)));
        int ny = std::max(1, static_cast<int>(std::ceil(h / TILE_PIXELS)));
        int first = static_cast<int>(tileVertices.size());
        for (int y = 0; y <= ny; ++y) {
            for (int x = 0; x <= nx; ++x) {
                tileVertices.push_back(Bilinear(q, static_cast<float>(x) / nx, static_cast<float>(y) / ny));
            }
        }
        for (int y = 0; y < ny; ++y) {
            for (int x = 0; x < nx; ++x) {
                int a = first + y * (nx + 1) + x;
                int b = a + (nx + 1);
                for (int k : {a, b, b + 1, a, b + 1, a + 1}) {
                    tileIndices.push_back(k);
                }
            }
        }
    }
    if (!tileIndices.empty()) {
        Submit(tex, tileVertices.data(), static_cast<int>(tileVertices.size()), tileIndices.data(),
               static_cast<int>(tileIndices.size()));
    }
}

bool SdlRenderer::BlitQuad(SDL_Texture* tex, bool opaque, const Vertex* q) {
    // Upright rectangles of one colour are copied as rectangles: much faster than triangles on the
    // software rasteriser, and no slower on a GPU.
    constexpr float EPS = 0.01f;
    bool upright = std::abs(q[0].x - q[1].x) < EPS && std::abs(q[2].x - q[3].x) < EPS &&
                   std::abs(q[1].y - q[2].y) < EPS && std::abs(q[0].y - q[3].y) < EPS;
    if (!upright || !(q[0].color == q[1].color && q[0].color == q[2].color && q[0].color == q[3].color)) {
        return false;
    }
    auto byte = [](float f) { return static_cast<Uint8>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
    const Color& c = q[0].color;
    float x0 = std::min(q[0].x, q[2].x), x1 = std::max(q[0].x, q[2].x);
    float y0 = std::min(q[0].y, q[1].y), y1 = std::max(q[0].y, q[1].y);
    if (surface || tileLargeQuads) {
        // The software rasteriser cuts a float rectangle's place and size to whole pixels apart, so
        // two slices of a frame that meet between pixels leave a pixel's gap between them: snap the
        // edges instead, and neighbours meet exactly.
        x0 = std::round(x0);
        x1 = std::round(x1);
        y0 = std::round(y0);
        y1 = std::round(y1);
    }
    SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
    if (dst.w <= 0 || dst.h <= 0) {
        return true;
    }
    if (!tex) {
        SDL_SetRenderDrawColor(renderer, byte(c.r), byte(c.g), byte(c.b), byte(c.a));
        SDL_RenderFillRectF(renderer, &dst);
        return true;
    }
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    // q[1] is the top-left corner on screen, q[3] the bottom-right one.
    float u0 = q[1].u, v0 = q[1].v, u1 = q[3].u, v1 = q[3].v;
    int flip = SDL_FLIP_NONE;
    if (q[1].x > q[3].x) {
        std::swap(u0, u1);
    }
    if (q[1].y > q[3].y) {
        std::swap(v0, v1);
    }
    if (u0 > u1) {
        std::swap(u0, u1);
        flip |= SDL_FLIP_HORIZONTAL;
    }
    if (v0 > v1) {
        std::swap(v0, v1);
        flip |= SDL_FLIP_VERTICAL;
    }
    SDL_Rect src{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(v0 * th)),
                 static_cast<int>(std::lround((u1 - u0) * tw)),
                 static_cast<int>(std::lround((v1 - v0) * th))};
    if (src.w <= 0 || src.h <= 0) {
        return true;
    }
    bool fading = opaque && c.a < 1;
    if (fading) {
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    }
    SDL_SetTextureColorMod(tex, byte(c.r), byte(c.g), byte(c.b));
    SDL_SetTextureAlphaMod(tex, byte(c.a));
    SDL_RenderCopyExF(renderer, tex, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    if (fading) {
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    }
    return true;
}

void SdlRenderer::DrawTriangles(TextureId texture, const Vertex* v, int count, const int* indices,
                                int indexCount) {
    if (clippedAway) {
        // Outside the frame's area but still on screen: its image is not given back.
        if (auto it = textures.find(texture); it != textures.end()) {
            it->second.lastDrawn = frameTicks;
            it->second.lastFrame = frameNumber;
        }
        return;
    }
    SDL_Texture* tex = nullptr;
    bool opaque = false;
    if (auto it = textures.find(texture); it != textures.end()) {
        tex = Resident(it->second);
        opaque = it->second.opaque;
        if (!tex) {
            return; // an image that does not decode draws nothing rather than a white box
        }
    }
    if (!tileLargeQuads) {
        // A GPU takes the whole batch in one call; an opaque image blends only while it fades.
        bool fading = opaque && std::any_of(indices, indices + indexCount,
                                            [&](int i) { return i >= 0 && i < count && v[i].color.a < 1; });
        if (fading) {
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        }
        Submit(tex, v, count, indices, indexCount);
        if (fading) {
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
        }
        return;
    }
    // The software rasteriser: quads (four vertices, indices 0 1 2 0 2 3) that are upright rectangles
    // are blitted; runs of the others go to the triangle path.
    int runStart = 0;
    auto flush = [&](int end) {
        if (end > runStart) {
            SubmitTiled(tex, v, count, indices + runStart, end - runStart);
        }
    };
    for (int i = 0; i + 5 < indexCount; i += 6) {
        int base = indices[i];
        bool quad = base >= 0 && base + 3 < count && indices[i + 1] == base + 1 &&
                    indices[i + 2] == base + 2 && indices[i + 3] == base && indices[i + 4] == base + 2 &&
                    indices[i + 5] == base + 3;
        if (quad && BlitQuad(tex, opaque, v + base)) {
            flush(i);
            runStart = i + 6;
        }
    }
    flush(indexCount - indexCount % 6);
}

void SdlRenderer::Capture() {
    fs::path file = std::move(captureFile);
    captureFile.clear();
    int w = OutputWidth(), h = OutputHeight();
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!shot) {
        captureError = SDL_GetError();
        return;
    }
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, shot->pixels, shot->pitch) != 0) {
        captureError = std::string("reading pixels failed: ") + SDL_GetError();
    } else {
        // A screenshot is opaque: the alpha channel of the frame is meaningless.
        auto* px = static_cast<Uint8*>(shot->pixels);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                px[y * shot->pitch + x * 4 + 3] = 255;
            }
        }
        if (IMG_SavePNG(shot, file.string().c_str()) != 0) {
            captureError = "cannot write " + file.string() + ": " + IMG_GetError();
        }
    }
    SDL_FreeSurface(shot);
}

void SdlRenderer::EndFrame() {
    if (!captureFile.empty()) {
        captureError.clear();
        Capture();
    }
    EvictUnused();
    frameArea.reset();
    clippedAway = false;
    if (!surface) {
        SDL_RenderPresent(renderer);
    } else {
        SDL_RenderFlush(renderer);
    }
}

std::string SdlRenderer::TakeCaptureError() {
    std::string e = std::move(captureError);
    captureError.clear();
    return e;
}

} // namespace eng
