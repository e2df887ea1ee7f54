// The engine: objects and scenes, the frame loop, and the services components reach through it.
//
// Frame loop, in order: input and touch dispatch; the fixed steps due (0.02 s each) with their
// routines; Start for new components; Update; routines (next frame, seconds, conditions); tweens and
// animations; LateUpdate; end-of-frame routines; destruction and scene loading; drawing, which the
// backend skips when the draw list did not change.
#pragma once

#include "engine/core/Clock.h"
#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/net/NetConfig.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class KeyValueStore;
class Resources;
class Localization;
class Renderer;
class Audio;
class Backend;
class HttpClient;
class SecretStore;

// A subsystem that takes part in the frame (the UI: touch dispatch, tweens, drawing).
class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    virtual void InputPhase(std::vector<PointerEvent>& /*pointers*/, std::vector<KeyEvent>& /*keys*/) {}
    virtual void AnimationPhase(double /*dt*/) {}
    virtual void ObjectDestroyed(GameObject& /*obj*/) {}
};

struct Services {
    KeyValueStore* store = nullptr;
    Resources* resources = nullptr;
    Localization* localization = nullptr;
    Renderer* renderer = nullptr;
    Audio* audio = nullptr;
    Backend* backend = nullptr;
    // The network: the HTTP client the frame loop polls once a frame, the secret store, and where
    // the service is. A run opens both for every front end, headless too; a bare Engine (in
    // tests) has neither.
    HttpClient* http = nullptr;
    SecretStore* secrets = nullptr;
    NetConfig net;
};

class Engine {
  public:
    explicit Engine(std::unique_ptr<ClockSource> clock);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of the running program (the last one constructed and not yet destroyed).
    static Engine* Current();

    ClockSource& Clock() const { return *clock; }
    const FrameTime& Time() const { return time; }
    Scheduler& Routines() { return scheduler; }
    DeviceInfo& Device() { return device; }
    Services& GetServices() { return services; }
    KeyValueStore& Store() const;
    Resources& Res() const;
    Localization& Loc() const;
    Renderer* GetRenderer() const { return services.renderer; }
    Audio* GetAudio() const { return services.audio; }
    void AddSystem(EngineSystem* system) { systems.push_back(system); }
    void RemoveSystem(EngineSystem* system);

    // Objects. A new object without parent is a root of the current scene.
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr, bool active = true);
    void Destroy(GameObject* obj);
    void DontDestroyOnLoad(GameObject* obj);
    GameObject* FindObject(std::string_view name) const;
    template <class T> T* FindObjectOfType() const {
        for (const auto* list : {&persistentRoots, &sceneRoots}) {
            for (const auto& r : *list) {
                if (r->ActiveSelf() && !r->IsDestroyed()) {
                    if (T* t = r->template GetComponentInChildren<T>()) {
                        return t;
                    }
                }
            }
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<GameObject>>& SceneRoots() const { return sceneRoots; }
    const std::vector<std::unique_ptr<GameObject>>& PersistentRoots() const { return persistentRoots; }

    // Scenes. Loading happens at the end of the current frame.
    using SceneBuilder = std::function<void(Engine&)>;
    void RegisterScene(int index, std::string sceneName, SceneBuilder build);
    void LoadScene(int index);
    int ActiveScene() const { return activeScene; }
    std::string ActiveSceneName() const;

    // Destroys every object now (their OnDestroy runs while the services still exist).
    void DestroyAllObjects();

    // Runs one frame of dt seconds.
    void Frame(double dt);
    // A still frame loop sleeps until the next timed change rather than looking in on a guess: a
    // component whose look changes at a known time (a clock's next second, a delayed step) says so
    // each frame it waits, in game seconds from now; routines waiting for seconds count by themselves.
    void WakeIn(double seconds);
    // The same for a change due at a time of the wall clock (which game time follows while still).
    void WakeAtUnixMilliseconds(std::int64_t unixMs);
    // Game seconds from the end of the last frame to the first of those changes; nullopt: none is
    // known, and the loop may sleep until input.
    std::optional<double> NextTimedChange() const;
    void QueuePointer(const PointerEvent& e) { pointerQueue.push_back(e); }
    void QueueKey(const KeyEvent& e) { keyQueue.push_back(e); }
    // Whether a finger (or the mouse button) went down in the input of the current frame.
    bool PointerDownThisFrame() const { return pointerDownThisFrame; }
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);

    void RequestQuit() { quitRequested = true; }
    bool QuitRequested() const { return quitRequested; }
    void RequestBackground() { backgroundRequested = true; }
    bool TakeBackgroundRequest();

    // For the tree: objects register here on their first enable of a frame walk.
    template <class F> void ForEachActiveObject(F&& f) const {
        for (const auto* list : {&sceneRoots, &persistentRoots}) {
            for (const auto& r : *list) {
                VisitActive(*r, f);
            }
        }
    }

  private:
    friend class GameObject;
    template <class F> static void VisitActive(GameObject& g, F& f) {
        if (!g.ActiveSelf()) {
            return;
        }
        f(g);
        for (const auto& c : g.Children()) {
            VisitActive(*c, f);
        }
    }
    void GatherComponents();
    void RunStarts();
    void ProcessDestroyed();
    void DestroyNow(GameObject& obj);
    // OnDisable for every enabled component of an active tree, children first (the tear-down's first pass).
    void DisableTree(GameObject& obj);
    void LoadPendingScene();
    std::vector<std::unique_ptr<GameObject>>& RootListOf(const GameObject& obj);

    std::unique_ptr<ClockSource> clock;
    FrameTime time;
    Scheduler scheduler;
    DeviceInfo device;
    Services services;
    std::vector<EngineSystem*> systems;
    std::vector<std::unique_ptr<GameObject>> sceneRoots;
    std::vector<std::unique_ptr<GameObject>> persistentRoots;
    std::vector<GameObject*> destroyQueue;
    std::vector<Component*> frameComponents;
    std::vector<PointerEvent> pointerQueue;
    std::vector<KeyEvent> keyQueue;
    std::vector<PointerEvent> pointerWork;
    std::vector<KeyEvent> keyWork;
    struct SceneEntry {
        std::string name;
        SceneBuilder build;
    };
    std::map<int, SceneEntry> scenes;
    int activeScene = -1;
    int pendingScene = -1;
    double fixedAccumulator = 0;
    std::optional<double> wakeRequest; // asked for in the current frame
    bool quitRequested = false;
    bool backgroundRequested = false;
    bool pointerDownThisFrame = false;
    Engine* previousCurrent = nullptr;
};

} // namespace eng
