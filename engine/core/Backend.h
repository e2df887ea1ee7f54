// What a platform backend provides: the drawing surface, sound, device facts and input events.
#pragma once

#include "engine/core/Audio.h"
#include "engine/core/Device.h"
#include "engine/core/Renderer.h"

#include <optional>
#include <string>
#include <vector>

namespace eng {

class Engine;

struct BackendConfig {
    int width = 0, height = 0; // 0: the backend's choice
    std::string title = "Klondike";
    std::filesystem::path fontFolder;
    std::filesystem::path iconFile;   // a PNG for the window's icon; empty: none
    std::filesystem::path windowFile; // where a window keeps its place between runs; empty: nowhere
};

class Backend {
  public:
    virtual ~Backend() = default;
    // Opens the surface; false (with a log line) when it cannot.
    virtual bool Init(const BackendConfig& config, DeviceInfo& device) = 0;
    virtual Renderer& GetRenderer() = 0;
    virtual Audio& GetAudio() = 0;
    virtual bool IsHeadless() const = 0;
    // Delivers pending window and input events to the engine. Returns false once the user closed
    // the window (after the pause callback has been delivered).
    virtual bool PumpEvents(Engine& engine) = 0;
    // Seconds the next frame advances the game by.
    virtual double NextFrameDelta() = 0;
    // Called after a frame that drew nothing: a window waits for input or the next frame tick.
    // idleFrames counts the frames in a row that drew nothing; a long idle spell may wait longer, up
    // to nextChange (game seconds to the next timed change, see Engine::NextTimedChange).
    virtual void Idle(int /*idleFrames*/, std::optional<double> /*nextChange*/) {}
    // True once after the window lost its picture (uncovered, restored): draw even if nothing changed.
    virtual bool TakeRedrawRequest() { return false; }
    // Turns the device: a new screen size (and with it the orientation).
    virtual void Resize(int width, int height, DeviceInfo& device) = 0;
    // Sends the program away, as a phone's home key does: a window is minimised. The pause callback
    // comes once it is away (for a window, when the window system says so).
    virtual void MoveToBackground(Engine& engine) = 0;
    // Brings it back from there (a window is restored); the resume callback follows.
    virtual void BringToFront(Engine& engine) = 0;
    // Opens a web page or a mail link in the system's program for it; a run without a window
    // opens nothing but records it. Only what IsOpenableUrl allows is opened or recorded.
    virtual void OpenUrl(const std::string& /*url*/) {}
    // The addresses opened so far, oldest first, and the last one ("" before any): a headless run's
    // script reads them to do what a person would do in the browser.
    const std::vector<std::string>& OpenedUrls() const { return openedUrls; }
    std::string LastOpenedUrl() const { return openedUrls.empty() ? std::string() : openedUrls.back(); }
    // Whether the program is away (minimised or hidden): the frame loop runs no frames meanwhile.
    bool IsAway() const { return away; }

  protected:
    // Delivers the pause or the resume callback when the program goes away or comes back; repeated
    // news of the same state delivers nothing, so the game hears each change once.
    void SetAway(Engine& engine, bool isAway);
    void RecordOpenedUrl(const std::string& url) { openedUrls.push_back(url); }

  private:
    bool away = false;
    std::vector<std::string> openedUrls;
};

// Whether OpenUrl may hand an address on: web pages (http, https) and mail links (mailto), nothing
// that would run or read something on this machine (file:, other programs' schemes).
bool IsOpenableUrl(const std::string& url);

// Shared by the backends: the orientation a screen of this shape reports.
inline void ApplyScreenSize(DeviceInfo& device, int width, int height) {
    device.screenWidth = width;
    device.screenHeight = height;
    device.safeArea = {0, 0, static_cast<float>(width), static_cast<float>(height)};
    int o = width > height ? ORIENTATION_LANDSCAPE_LEFT : ORIENTATION_PORTRAIT;
    device.screenOrientation = o;
    device.deviceOrientation = o;
}

} // namespace eng
