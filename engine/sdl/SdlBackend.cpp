// The desktop window: creation, GPU renderer with software fallback, events into the engine.
#include "engine/sdl/SdlBackend.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace eng {

namespace {
// Frames without a change before the loop sleeps until the next timed change.
constexpr int STILL_FRAMES = 2;
constexpr int FRAME_WAIT_MS = 16;
// Longer than this between two frames is a stall (a window dragged, a slow disk): the game moves
// on by this much only, rather than jump. A sleep the loop chose is no stall and counts in full.
constexpr double MAX_STALL_SECONDS = 0.1;

std::vector<ScreenRect> UsableScreens() {
    std::vector<ScreenRect> screens;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) == 0) {
            screens.push_back({r.x, r.y, r.w, r.h});
        }
    }
    return screens;
}

// The kept place when it still shows on a screen, else a first place on the screen the pointer is on.
WindowPlace ChoosePlace(const BackendConfig& config) {
    std::vector<ScreenRect> screens = UsableScreens();
    if (std::optional<WindowPlace> kept = WindowPlace::Read(config.windowFile)) {
        if (IsReachable(kept->rect, screens)) {
            return *kept;
        }
    }
    int mx = 0, my = 0;
    SDL_GetGlobalMouseState(&mx, &my);
    ScreenRect usable = screens.empty() ? ScreenRect{0, 0, 1280, 800} : screens.front();
    for (const ScreenRect& s : screens) {
        if (mx >= s.x && mx < s.x + s.width && my >= s.y && my < s.y + s.height) {
            usable = s;
        }
    }
    WindowPlace first;
    first.rect = FirstPlace(usable);
    return first;
}

void SetIcon(SDL_Window* window, const std::filesystem::path& file) {
    if (file.empty()) {
        return;
    }
    if (SDL_Surface* icon = IMG_Load(file.c_str())) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    } else {
        LogWarning("Window: no icon " + file.string() + ": " + IMG_GetError());
    }
}
} // namespace

SdlBackend::~SdlBackend() {
    SavePlace();
    audio.reset();
    renderer.reset();
    if (window) {
        SDL_DestroyWindow(window);
    }
    IMG_Quit();
    SDL_Quit();
}

bool SdlBackend::Init(const BackendConfig& config, DeviceInfo& device) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        LogError(std::string("Window: SDL cannot start video: ") + SDL_GetError());
        return false;
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0"); // touches arrive once, as touches
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // A size asked for on the command line is for this run only: it is neither taken from nor kept
    // in the window's file.
    bool sized = config.width > 0 && config.height > 0;
    windowFile = sized ? std::filesystem::path() : config.windowFile;
    place = sized ? WindowPlace{{0, 0, config.width, config.height}, false, false} : ChoosePlace(config);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (place.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    } else if (place.maximized) {
        flags |= SDL_WINDOW_MAXIMIZED;
    }
    int x = sized ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : place.rect.x;
    int y = sized ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : place.rect.y;
    window = SDL_CreateWindow(config.title.c_str(), x, y, place.rect.width, place.rect.height, flags);
    if (!window) {
        LogError(std::string("Window: cannot open: ") + SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window, 240, 240);
    SetIcon(window, config.iconFile);
    // A software renderer draws straight into the window: SDL would otherwise open OpenGL (tens of
    // megabytes) only to find out whether to show the picture through it.
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (driver && SDL_strcasecmp(driver, "software") == 0) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) {
        Log(std::string("Window: no GPU renderer (") + SDL_GetError() + "), using the software renderer");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r) {
        LogError(std::string("Window: no renderer at all: ") + SDL_GetError());
        return false;
    }
    renderer = std::make_unique<SdlRenderer>(r, nullptr, config.fontFolder);
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) == 0) {
        Log(std::string("Window: renderer ") + info.name);
        renderer->tileLargeQuads = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
    if (renderer->ProbeKeepsLastFrame()) {
        Log("Window: the window keeps its last frame; frames that change in one place are drawn there only");
    }
    audio = std::make_unique<SdlAudio>();
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(r, &ow, &oh);
    ApplyScreenSize(device, ow, oh);
    float ddpi = 96;
    if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) {
        device.dpi = ddpi;
    }
    lastTicks = SDL_GetPerformanceCounter();
    return true;
}

float SdlBackend::PixelScaleX() const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    return ww > 0 ? static_cast<float>(renderer->OutputWidth()) / ww : 1;
}

float SdlBackend::PixelScaleY() const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    return wh > 0 ? static_cast<float>(renderer->OutputHeight()) / wh : 1;
}

void SdlBackend::ToggleFullscreen() {
    bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        LogWarning(std::string("Window: cannot change fullscreen: ") + SDL_GetError());
        return;
    }
    place.fullscreen = !full;
    redraw = true;
}

// The windowed place follows the window while it is neither fullscreen, maximised nor minimised.
void SdlBackend::RememberPlace() {
    Uint32 f = SDL_GetWindowFlags(window);
    place.maximized = (f & SDL_WINDOW_MAXIMIZED) != 0;
    if (f & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) {
        return;
    }
    SDL_GetWindowPosition(window, &place.rect.x, &place.rect.y);
    SDL_GetWindowSize(window, &place.rect.width, &place.rect.height);
}

void SdlBackend::SavePlace() const {
    if (window && !windowFile.empty() && !place.Write(windowFile)) {
        LogWarning("Window: cannot keep the window's place in " + windowFile.string());
    }
}

void SdlBackend::OpenUrl(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        LogWarning("SdlBackend: not opening a link that is no web page or mail address");
        return;
    }
    RecordOpenedUrl(url);
    if (SDL_OpenURL(url.c_str()) != 0) {
        LogWarning("SdlBackend: cannot open " + url + ": " + SDL_GetError());
    }
}

void SdlBackend::MoveToBackground(Engine&) {
    // The window system answers with a minimised event; only then is the game away.
    SDL_MinimizeWindow(window);
}

void SdlBackend::BringToFront(Engine&) {
    SDL_RestoreWindow(window);
    SDL_RaiseWindow(window);
}

static std::string KeyName(const SDL_KeyboardEvent& k) {
    if (k.keysym.sym == SDLK_AC_BACK) {
        return "Escape";
    }
    std::string name = SDL_GetKeyName(k.keysym.sym);
    if (name.empty()) {
        return {};
    }
    if (k.keysym.mod & KMOD_CTRL) {
        name = "Ctrl+" + name;
    }
    return name;
}

void SdlBackend::Handle(const SDL_Event& e, Engine& engine, bool& open) {
    DeviceInfo& device = engine.Device();
    switch (e.type) {
    case SDL_QUIT:
        // Like a phone sending the game away: it saves before it goes.
        engine.SendApplicationPause(true);
        open = false;
        break;
    case SDL_WINDOWEVENT:
        HandleWindow(e.window, engine);
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
            mouseDown = true;
            engine.QueuePointer(
                {PointerPhase::Down, 0, e.button.x * PixelScaleX(), e.button.y * PixelScaleY()});
        }
        break;
    case SDL_MOUSEMOTION:
        if (mouseDown && e.motion.which != SDL_TOUCH_MOUSEID) {
            engine.QueuePointer(
                {PointerPhase::Move, 0, e.motion.x * PixelScaleX(), e.motion.y * PixelScaleY()});
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && mouseDown) {
            mouseDown = false;
            engine.QueuePointer(
                {PointerPhase::Up, 0, e.button.x * PixelScaleX(), e.button.y * PixelScaleY()});
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                             : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                      : PointerPhase::Move;
        int finger = 1 + static_cast<int>(e.tfinger.fingerId % 1000);
        engine.QueuePointer(
            {phase, finger, e.tfinger.x * device.screenWidth, e.tfinger.y * device.screenHeight});
        break;
    }
    case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_F11) {
            if (!e.key.repeat) {
                ToggleFullscreen();
            }
        } else if (!e.key.repeat) {
            std::string name = KeyName(e.key);
            if (!name.empty()) {
                engine.QueueKey({name});
            }
        }
        break;
    default:
        break;
    }
}

void SdlBackend::HandleWindow(const SDL_WindowEvent& e, Engine& engine) {
    switch (e.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(renderer->Raw(), &ow, &oh);
        ApplyScreenSize(engine.Device(), ow, oh);
        RememberPlace();
        break;
    }
    case SDL_WINDOWEVENT_MOVED:
        RememberPlace();
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        engine.SendApplicationFocus(false);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        // Some window systems give the focus back before (or instead of) saying it is restored.
        SetAway(engine, false);
        engine.SendApplicationFocus(true);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        SetAway(engine, true);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
        SetAway(engine, false);
        RememberPlace();
        redraw = true;
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        // Only a window on screen is exposed: whatever was said before, the player sees the game.
        SetAway(engine, false);
        redraw = true;
        break;
    default:
        break;
    }
}

bool SdlBackend::PumpEvents(Engine& engine) {
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        Handle(e, engine, open);
    }
    // The game believes what the window system said last, and the loop runs no frames while it is
    // away. A minimised or hidden notice with no notice of coming back (some window managers send
    // one while mapping a window) would leave a visible window frozen on whatever it showed, the
    // splash at start-up; the window's own state settles it.
    if (open && IsAway() && window &&
        (SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0) {
        Log("Window: shown while the game believed it away; playing on");
        SetAway(engine, false);
        redraw = true;
    }
    return open;
}

int StillWaitMs(int idleFrames, std::optional<double> nextChange) {
    if (idleFrames <= STILL_FRAMES) {
        return FRAME_WAIT_MS;
    }
    if (!nextChange) {
        return STILL_WAIT_MS;
    }
    // A millisecond past the change, so that the frame after the wait sees it due rather than a
    // hair early, which would cost a second wake-up right after the first.
    double ms = std::ceil(*nextChange * 1000) + 1;
    return static_cast<int>(std::clamp(ms, 1.0, static_cast<double>(STILL_WAIT_MS)));
}

double SdlBackend::NextFrameDelta() {
    std::uint64_t now = SDL_GetPerformanceCounter();
    double dt = static_cast<double>(now - lastTicks) / static_cast<double>(SDL_GetPerformanceFrequency());
    lastTicks = now;
    double allowed = MAX_STALL_SECONDS + idleWaitMs / 1000.0;
    idleWaitMs = 0;
    return std::clamp(dt, 0.0, allowed);
}

void SdlBackend::Idle(int idleFrames, std::optional<double> nextChange) {
    // Nothing changed on screen: sleep until input arrives (it wakes the wait at once) or the next
    // change is due, so that a table left alone looks in about once a second, for its clock.
    int ms = StillWaitMs(idleFrames, nextChange);
    idleWaitMs = static_cast<std::uint32_t>(ms);
    SDL_WaitEventTimeout(nullptr, ms);
}

void SdlBackend::Resize(int width, int height, DeviceInfo& device) {
    if (width > 0 && height > 0) {
        SDL_SetWindowSize(window, width, height);
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(renderer->Raw(), &ow, &oh);
        ApplyScreenSize(device, ow, oh);
    }
}

} // namespace eng
