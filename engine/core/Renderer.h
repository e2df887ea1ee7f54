// What the UI needs from a renderer: textures, text rasterised to textures, and textured triangles.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace eng {

using TextureId = std::uint32_t; // 0 is "no texture": the geometry is drawn in its vertex colour

struct TextureInfo {
    TextureId id = 0;
    int width = 0, height = 0; // pixels
    bool Valid() const { return id != 0; }
};

struct Vertex {
    float x = 0, y = 0; // pixels, origin top-left, y down
    float u = 0, v = 0;
    Color color;
    bool operator==(const Vertex&) const = default;
};

struct TextRequest {
    std::string font; // a font name known to the renderer ("regular", "bold") or a file path
    int pixelSize = 16;
    std::string text;
    int wrapWidth = 0; // pixels; 0 means no wrapping
};

class Renderer {
  public:
    virtual ~Renderer() = default;
    virtual TextureInfo LoadTexture(const std::filesystem::path& file) = 0;
    // The same for a file known to be good (one shipped with the game): a renderer may read only its
    // size now and decode it when it is first drawn, so that a loaded but unseen image costs nothing.
    virtual TextureInfo LoadTextureWhenShown(const std::filesystem::path& file) { return LoadTexture(file); }
    // White text on transparent; tinted by the vertex colour when drawn.
    virtual TextureInfo RenderText(const TextRequest& request) = 0;
    virtual void ReleaseTexture(TextureId id) = 0;
    virtual int OutputWidth() const = 0;
    virtual int OutputHeight() const = 0;
    virtual void BeginFrame(Color clear) = 0;
    virtual void SetClip(const Rect* pixelRect) = 0; // y down, pixels; nullptr clears
    virtual void DrawTriangles(TextureId texture, const Vertex* vertices, int vertexCount, const int* indices,
                               int indexCount) = 0;
    // Finishes the frame (and shows it, in a window). A capture requested before is written then.
    virtual void EndFrame() = 0;
    // The next EndFrame also writes the frame as a PNG file.
    virtual void RequestCapture(const std::filesystem::path& file) = 0;
    // The outcome of the last capture: empty when it was written, else why not.
    virtual std::string TakeCaptureError() = 0;
    // A kept picture of the frame's lower layers, for frames that change only above them (a card
    // dragged over a still table): the UI draws those layers into it once, between BeginBase and
    // EndBase (which then shows it), and later frames start from DrawBase. A renderer that cannot
    // keep one answers false to KeepsBase, or to BeginBase, and the UI draws every layer itself.
    virtual bool KeepsBase() const { return false; }
    virtual bool BeginBase() { return false; }
    virtual void EndBase() {}
    virtual void DrawBase() {}
    // Whether the output still holds the last frame when the next one begins (it was found to, when
    // the window opened): a frame that changes in one place is then drawn there only, from
    // BeginFrameIn to EndFrame, and a still table's clock costs the pixels of its label.
    virtual bool KeepsLastFrame() const { return false; }
    // Begins a frame that redraws only area (pixels, y down): the rest of the output keeps the last
    // frame, and everything drawn until EndFrame is cut to area.
    virtual void BeginFrameIn(Color clear, const Rect& /*area*/) { BeginFrame(clear); }
    // Gives an offscreen output a new size, keeping every texture under its handle; false when it
    // cannot (a window's output follows the window instead).
    virtual bool ResizeOutput(int /*width*/, int /*height*/) { return false; }
};

} // namespace eng
