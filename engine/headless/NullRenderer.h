// A renderer that draws nothing: the output of a headless run that takes no pictures.
#pragma once

#include "engine/core/Renderer.h"

#include <set>

namespace eng {

// Hands out texture handles as a real renderer would, so that everything which only holds or
// releases textures behaves the same; images are not decoded (their size reads 0 x 0), text is
// not rasterised (RenderText gives no texture), and a capture fails with a reason.
class NullRenderer final : public Renderer {
  public:
    NullRenderer(int width, int height) : width(width), height(height) {}
    TextureInfo LoadTexture(const std::filesystem::path& file) override;
    TextureInfo RenderText(const TextRequest& /*request*/) override { return {}; }
    void ReleaseTexture(TextureId id) override { live.erase(id); }
    int OutputWidth() const override { return width; }
    int OutputHeight() const override { return height; }
    void BeginFrame(Color /*clear*/) override {}
    void SetClip(const Rect* /*pixelRect*/) override {}
    void DrawTriangles(TextureId /*texture*/, const Vertex* /*vertices*/, int /*vertexCount*/,
                       const int* /*indices*/, int /*indexCount*/) override {}
    void EndFrame() override;
    void RequestCapture(const std::filesystem::path& file) override { captureFile = file; }
    std::string TakeCaptureError() override;
    bool ResizeOutput(int newWidth, int newHeight) override;
    std::size_t TextureCount() const { return live.size(); }

  private:
    int width, height;
    std::set<TextureId> live;
    TextureId nextId = 1;
    std::filesystem::path captureFile;
    std::string captureError;
};

} // namespace eng
