// The headless backend: no window, a software surface of the given size, fixed 1/60 s frames, and a
// log of the sounds played instead of sound.
#pragma once

#include "engine/core/Backend.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlRenderer.h"

#include <memory>

namespace eng {

class HeadlessBackend final : public Backend {
  public:
    HeadlessBackend() = default;
    ~HeadlessBackend() override;
    bool Init(const BackendConfig& config, DeviceInfo& device) override;
    Renderer& GetRenderer() override { return *renderer; }
    Audio& GetAudio() override { return audio; }
    bool IsHeadless() const override { return true; }
    bool PumpEvents(Engine& /*engine*/) override { return true; }
    double NextFrameDelta() override { return 1.0 / 60.0; }
    void Resize(int width, int height, DeviceInfo& device) override;

  private:
    std::unique_ptr<SdlRenderer> renderer;
    HeadlessAudio audio;
};

} // namespace eng
