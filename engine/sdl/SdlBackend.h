// The desktop backend: a resizable SDL2 window, the mouse as one finger, touch, keys and sound.
#pragma once

#include "engine/core/Backend.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/WindowPlace.h"

#include <cstdint>
#include <memory>

struct SDL_Window;
union SDL_Event;
struct SDL_WindowEvent;

namespace eng {

// Milliseconds a window's loop waits for input after idleFrames frames that drew nothing: a frame's
// tick at first, then (once the table stands still) until the next timed change is due, but never
// longer than STILL_WAIT_MS, so that what no one announced (a reply from the network) shows soon.
constexpr int STILL_WAIT_MS = 1000;
int StillWaitMs(int idleFrames, std::optional<double> nextChange);

class SdlBackend final : public Backend {
  public:
    SdlBackend() = default;
    ~SdlBackend() override;
    bool Init(const BackendConfig& config, DeviceInfo& device) override;
    Renderer& GetRenderer() override { return *renderer; }
    Audio& GetAudio() override { return *audio; }
    bool IsHeadless() const override { return false; }
    bool PumpEvents(Engine& engine) override;
    double NextFrameDelta() override;
    void Idle(int idleFrames, std::optional<double> nextChange) override;
    bool TakeRedrawRequest() override {
        bool r = redraw;
        redraw = false;
        return r;
    }
    void Resize(int width, int height, DeviceInfo& device) override;
    void MoveToBackground(Engine& engine) override;
    void OpenUrl(const std::string& url) override;
    void BringToFront(Engine& engine) override;

  private:
    void Handle(const SDL_Event& e, Engine& engine, bool& open);
    void HandleWindow(const SDL_WindowEvent& e, Engine& engine);
    void ToggleFullscreen();
    void RememberPlace();
    void SavePlace() const;
    float PixelScaleX() const;
    float PixelScaleY() const;
    SDL_Window* window = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
    std::unique_ptr<SdlAudio> audio;
    std::uint64_t lastTicks = 0;
    WindowPlace place;                // the windowed place, kept while fullscreen too
    std::filesystem::path windowFile; // empty: the place is not kept
    std::uint32_t idleWaitMs = 0;     // how long the last Idle allowed itself to sleep
    bool mouseDown = false;
    bool redraw = false;
};

} // namespace eng
