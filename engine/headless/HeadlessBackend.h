// The headless backend: no window, fixed 1/60 s frames, scripted input only, and a log of the sounds
// played instead of sound. It draws into whatever output it is given, or into nothing.
#pragma once

#include "engine/core/Backend.h"
#include "engine/headless/HeadlessAudio.h"

#include <functional>
#include <memory>

namespace eng {

// Opens an offscreen output of a size in pixels (nullptr, with a log line, when it cannot): how a
// run that takes pictures hands a real renderer to the headless backend.
using OffscreenFactory =
    std::function<std::unique_ptr<Renderer>(int width, int height, const std::filesystem::path& fontFolder)>;

class HeadlessBackend final : public Backend {
  public:
    // Without a factory the output is a NullRenderer: nothing is drawn and no picture can be taken.
    explicit HeadlessBackend(OffscreenFactory offscreen = nullptr) : openOutput(std::move(offscreen)) {}
    bool Init(const BackendConfig& config, DeviceInfo& device) override;
    Renderer& GetRenderer() override { return *renderer; }
    Audio& GetAudio() override { return audio; }
    bool IsHeadless() const override { return true; }
    bool PumpEvents(Engine& /*engine*/) override { return true; }
    double NextFrameDelta() override { return 1.0 / 60.0; }
    void Resize(int width, int height, DeviceInfo& device) override;
    // Away and back at once: no window system stands between the game and its callbacks.
    void MoveToBackground(Engine& engine) override { SetAway(engine, true); }
    void BringToFront(Engine& engine) override { SetAway(engine, false); }
    // Nothing opens; the address is only recorded (see OpenedUrls).
    void OpenUrl(const std::string& url) override;

  private:
    OffscreenFactory openOutput;
    std::unique_ptr<Renderer> renderer;
    HeadlessAudio audio;
};

} // namespace eng
