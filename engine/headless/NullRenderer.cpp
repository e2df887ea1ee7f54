// The renderer that draws nothing.
#include "engine/headless/NullRenderer.h"

#include <fstream>

namespace eng {

TextureInfo NullRenderer::LoadTexture(const std::filesystem::path& file) {
    // A file that cannot be opened fails here as it would in a real renderer.
    if (!std::ifstream(file, std::ios::binary)) {
        return {};
    }
    TextureId id = nextId++;
    live.insert(id);
    return {id, 0, 0};
}

void NullRenderer::EndFrame() {
    if (!captureFile.empty()) {
        captureError = "no picture of " + captureFile.string() + ": this run draws nothing";
        captureFile.clear();
    }
}

std::string NullRenderer::TakeCaptureError() {
    std::string e = std::move(captureError);
    captureError.clear();
    return e;
}

bool NullRenderer::ResizeOutput(int newWidth, int newHeight) {
    width = newWidth;
    height = newHeight;
    return true;
}

} // namespace eng
