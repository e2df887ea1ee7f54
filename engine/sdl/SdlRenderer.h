// The renderer over SDL2: a window's GPU or software renderer, or an offscreen software surface.
//
// An image is decoded when it is first drawn, not when it is loaded: loading reads only the size
// from the file's header, so a handle costs nothing until something shows it. An image file that has
// not been drawn for evictAfterMs while frames were drawn gives its pixels back, and is decoded again
// when it is next drawn; handles stay good throughout.
#pragma once

#include "engine/core/Renderer.h"
#include "engine/sdl/FontChain.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace eng {

class SdlRenderer final : public Renderer {
  public:
    // Takes ownership of the renderer (and of the surface, for the headless one).
    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface, std::filesystem::path fontFolder);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;
    // A software surface of this size, for pictures without a window; nullptr (with a log line)
    // when SDL cannot make one.
    static std::unique_ptr<SdlRenderer> OpenOffscreen(int width, int height,
                                                      std::filesystem::path fontFolder);

    TextureInfo LoadTexture(const std::filesystem::path& file) override;
    TextureInfo LoadTextureWhenShown(const std::filesystem::path& file) override;
    TextureInfo RenderText(const TextRequest& request) override;
    void ReleaseTexture(TextureId id) override;
    int OutputWidth() const override;
    int OutputHeight() const override;
    void BeginFrame(Color clear) override;
    void SetClip(const Rect* pixelRect) override;
    void DrawTriangles(TextureId texture, const Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount) override;
    void EndFrame() override;
    void RequestCapture(const std::filesystem::path& file) override { captureFile = file; }
    std::string TakeCaptureError() override;
    // The lower layers are kept in a target texture of the output's size and format, unless the output
    // keeps its last frame: a frame is then drawn in the area that changed, over what was there, and
    // a kept picture would only cost its memory.
    bool KeepsBase() const override { return !baseFailed && !keepsLastFrame; }
    bool BeginBase() override;
    void EndBase() override;
    void DrawBase() override;
    bool KeepsLastFrame() const override { return keepsLastFrame; }
    void BeginFrameIn(Color clear, const Rect& area) override;
    // Shows two frames and looks whether the output still holds the second: a window whose buffers
    // are swapped rather than copied does not, and always has its frames drawn whole. Sets and
    // answers KeepsLastFrame.
    bool ProbeKeepsLastFrame();
    // Only the offscreen surface can change size: it is made again at the new size.
    bool ResizeOutput(int width, int height) override;

    SDL_Renderer* Raw() const { return renderer; }
    // Set for SDL's software rasteriser (on for the software surface and a software window). It
    // overflows on large triangles, so big quads are drawn as tiles, and it copies rectangles much
    // faster than it fills triangles, so upright quads are blitted one by one. Without it (a GPU),
    // each batch goes to the GPU in one call.
    bool tileLargeQuads = false;
    std::size_t TextureCount() const { return textures.size(); }
    // Textures whose pixels are held now (decoded images and rendered text).
    std::size_t ResidentCount() const;
    // How long an image file may go undrawn before its pixels are given back.
    std::uint64_t evictAfterMs = 2000;
    const FontChain& Fonts() const { return fonts; }

  private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        std::filesystem::path file; // empty for text
        TextRequest text;
        bool opaque = false;         // an image without an alpha channel: copied without blending
        bool broken = false;         // an image file that failed to decode: not tried again
        std::uint64_t lastDrawn = 0; // SDL ticks
        std::uint64_t lastFrame = 0; // the frame it was last drawn in
        bool inBase = false;         // drawn into the kept picture, so shown while it is
    };
    // The offscreen surface is replaced when the screen is resized; every texture is made again on
    // the new renderer under the same id, so handles held elsewhere stay good.
    void ReplaceSurface(SDL_Renderer* newRenderer, SDL_Surface* newSurface);
    TextureInfo Adopt(SDL_Texture* tex, Entry source, TextureId id = 0);
    SDL_Texture* MakeTexture(Entry& source);
    // The entry's texture, decoded now when it is not held.
    SDL_Texture* Resident(Entry& entry);
    void SetBlend(const Entry& entry);
    void ClipToFrameArea(); // the whole output outside a frame begun by BeginFrameIn
    void EvictUnused();
    void Clear(); // the current target, in the frame's clear colour
    // The frame's clock, number and clear colour, before anything is drawn.
    void StartFrame(Color c);
    std::uint32_t BaseFormat() const;
    void Capture();
    void DropAll();
    void DestroyTextures();
    bool BlitQuad(SDL_Texture* tex, bool opaque, const Vertex* q);
    void Submit(SDL_Texture* tex, const Vertex* v, int count, const int* indices, int indexCount);
    void SubmitTiled(SDL_Texture* tex, const Vertex* v, int count, const int* indices, int indexCount);
    std::vector<Vertex> tileVertices;
    std::vector<int> tileIndices;

    SDL_Renderer* renderer;
    SDL_Surface* surface;
    bool offscreen = false; // opened the image library itself, and closes it
    std::map<TextureId, Entry> textures;
    FontChain fonts;
    std::vector<unsigned char> sdlVertices; // reused between draws
    TextureId nextId = 1;
    std::uint64_t frameTicks = 0; // when the frame being drawn began
    std::uint64_t frameNumber = 0;
    SDL_Texture* base = nullptr; // the kept lower layers
    bool baseFailed = false;
    bool keepsLastFrame = false;
    struct PixelArea {
        int x = 0, y = 0, w = 0, h = 0;
    };
    std::optional<PixelArea> frameArea; // set in a frame begun by BeginFrameIn
    // Fills `area` (all of the target when null) with the clear colour, ignoring blending.
    void FillWithClearColor(const PixelArea* area);
    bool clippedAway = false; // the clip lies outside the frame's area
    bool drawingBase = false;
    Color clearColor;
    std::filesystem::path captureFile;
    std::string captureError;
};

} // namespace eng
