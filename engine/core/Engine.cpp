// The frame loop, object destruction and scene loading.
#include "engine/core/Engine.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <stdexcept>

namespace eng {
namespace {
// Runs the frame and owns the objects, held as trees under two lists of roots: those of the
// current scene and those that outlive it. Each phase of Frame works on a fresh list of
// components, so callbacks may create objects or switch them off as it runs. Destroy and LoadScene
// only record a request; Frame carries it out after its last callbacks, which keeps object
// pointers valid until then. DestroyNow is the one place where an object is told of its end and
// freed.
Engine* currentEngine = nullptr;
// Limits a frame to 0.2 s of fixed time: a stall of 1 s runs ten steps and the rest is dropped.
constexpr int MAX_FIXED_STEPS_PER_FRAME = 10;
} // namespace

Engine::Engine(std::unique_ptr<ClockSource> c) : clock(std::move(c)), scheduler(time) {
    if (!clock) {
        clock = std::make_unique<SystemClock>();
    }
    // Engines nest like a stack: the destructor makes the previous one current again.
    previousCurrent = currentEngine;
    currentEngine = this;
}

Engine::~Engine() {
    // Destroy the scene while the engine is whole: components may still reach their services.
    DestroyAllObjects();
    if (currentEngine == this) {
        currentEngine = previousCurrent;
    }
}

Engine* Engine::Current() {
    return currentEngine;
}

void Engine::DestroyAllObjects() {
    // Everything is told it is going before anything is freed: a component's OnDisable may still
    // look at an object built in another part of the tree.
    for (auto* list : {&sceneRoots, &persistentRoots}) {
        for (std::size_t i = list->size(); i-- > 0;) {
            DisableTree(*(*list)[i]);
        }
    }
    for (auto* list : {&sceneRoots, &persistentRoots}) {
        // DestroyNow takes the root out of this list, which ends the loop; roots added by
        // callbacks meanwhile are destroyed too.
        while (!list->empty()) {
            DestroyNow(*list->back());
        }
    }
    destroyQueue.clear();
}

KeyValueStore& Engine::Store() const {
    if (!services.store) {
        throw std::logic_error("engine has no key-value store");
    }
    return *services.store;
}
Resources& Engine::Res() const {
    if (!services.resources) {
        throw std::logic_error("engine has no resources");
    }
    return *services.resources;
}
Localization& Engine::Loc() const {
    if (!services.localization) {
        throw std::logic_error("engine has no localisation table");
    }
    return *services.localization;
}

void Engine::RemoveSystem(EngineSystem* system) {
    std::erase(systems, system);
}

// The persistent flag has to agree with the list that holds the root, because DestroyNow searches
// only this list for the owning pointer.
std::vector<std::unique_ptr<GameObject>>& Engine::RootListOf(const GameObject& obj) {
    return obj.persistent ? persistentRoots : sceneRoots;
}

GameObject* Engine::CreateObject(std::string name, GameObject* parent, bool active) {
    auto obj = std::make_unique<GameObject>(*this, std::move(name));
    obj->activeSelf = active;
    GameObject* raw = obj.get();
    if (parent) {
        raw->parent = parent;
        parent->children.push_back(std::move(obj));
    } else {
        sceneRoots.push_back(std::move(obj));
    }
    return raw;
}

void Engine::Destroy(GameObject* obj) {
    if (!obj || obj->destroyPending) {
        return;
    }
    // The mark makes repeated calls harmless to the queue: an object enters it once.
    obj->destroyPending = true;
    destroyQueue.push_back(obj);
}

void Engine::DontDestroyOnLoad(GameObject* obj) {
    if (!obj) {
        return;
    }
    // Only roots sit in the lists, so the whole tree around the object is kept.
    while (obj->parent) {
        obj = obj->parent;
    }
    if (obj->persistent) {
        return;
    }
    auto it =
        std::find_if(sceneRoots.begin(), sceneRoots.end(), [obj](const auto& p) { return p.get() == obj; });
    if (it == sceneRoots.end()) {
        return;
    }
    obj->persistent = true;
    persistentRoots.push_back(std::move(*it));
    sceneRoots.erase(it);
}

GameObject* Engine::FindObject(std::string_view name) const {
    GameObject* found = nullptr;
    ForEachActiveObject([&](GameObject& g) {
        // The walk cannot stop early; testing found keeps the first match, with scene roots before
        // persistent ones and parents before children.
        if (!found && g.name == name && !g.IsDestroyed()) {
            found = &g;
        }
    });
    return found;
}

// Use indices from 0 up, since LoadPendingScene takes a negative one to mean that nothing is
// pending. Registering an index again replaces its scene.
void Engine::RegisterScene(int index, std::string sceneName, SceneBuilder build) {
    scenes[index] = SceneEntry{std::move(sceneName), std::move(build)};
}

void Engine::LoadScene(int index) {
    if (!scenes.count(index)) {
        Log("LoadScene: no scene " + std::to_string(index));
        return;
    }
    // The last valid request of a frame wins.
    pendingScene = index;
}

std::string Engine::ActiveSceneName() const {
    auto it = scenes.find(activeScene);
    return it == scenes.end() ? std::string() : it->second.name;
}

// Takes a snapshot, because callbacks may change the trees during a loop. The loops still ask
// IsActiveAndEnabled, as an earlier callback may have switched a component off. All phases share
// this one list, so no callback may run Frame again.
void Engine::GatherComponents() {
    frameComponents.clear();
    ForEachActiveObject([this](GameObject& g) {
        for (const auto& c : g.components) {
            if (c->enabled) {
                frameComponents.push_back(c.get());
            }
        }
    });
}

// A component created by a Start here is not in the snapshot: it starts in the next frame, and the
// started test holds back its Update until then.
void Engine::RunStarts() {
    GatherComponents();
    for (Component* c : frameComponents) {
        if (!c->started && c->awoken && c->IsActiveAndEnabled()) {
            c->started = true;
            c->Start();
        }
    }
}

void Engine::WakeIn(double seconds) {
    seconds = std::max(0.0, seconds);
    // The earliest request wins: 2 and then 0.5 leaves 0.5, and a time already past counts as 0.
    wakeRequest = wakeRequest ? std::min(*wakeRequest, seconds) : seconds;
}

void Engine::WakeAtUnixMilliseconds(std::int64_t unixMs) {
    WakeIn(static_cast<double>(unixMs - clock->UnixMilliseconds()) / 1000.0);
}

std::optional<double> Engine::NextTimedChange() const {
    std::optional<double> routine = scheduler.NextSecondsDue();
    // With no routine due, the result is the wake request, which may itself be empty.
    if (!routine || (wakeRequest && *wakeRequest < *routine)) {
        return wakeRequest;
    }
    return routine;
}

void Engine::Frame(double dt) {
    // What was asked for last frame is stale: whoever still waits asks again in this one.
    wakeRequest.reset();
    time.deltaTime = dt;
    time.time += dt;
    ++time.frameCount;

    pointerWork.clear();
    keyWork.clear();
    // Events queued by callbacks during this frame land in the emptied queues and wait for the
    // next one.
    std::swap(pointerWork, pointerQueue);
    std::swap(keyWork, keyQueue);
    pointerDownThisFrame = false;
    for (const PointerEvent& e : pointerWork) {
        if (e.phase == PointerPhase::Down) {
            pointerDownThisFrame = true;
        }
    }
    for (EngineSystem* s : systems) {
        s->InputPhase(pointerWork, keyWork);
    }
    // Checked after the systems, which get the lists by reference and may take events out of them.
    if (!keyWork.empty()) {
        GatherComponents();
        for (const KeyEvent& k : keyWork) {
            for (Component* c : frameComponents) {
                // Asked again for each key, so a component switched off by one key does not hear
                // the next.
                if (auto* h = dynamic_cast<KeyHandler*>(c); h && c->IsActiveAndEnabled()) {
                    h->OnKey(k.key);
                }
            }
        }
    }

    RunStarts();
    fixedAccumulator += dt;
    int steps = 0;
    // The remainder carries over: two frames of 0.05 s run two steps and then three. The small
    // tolerance stops rounding from delaying a step that is due.
    while (fixedAccumulator + 1e-9 >= FrameTime::FIXED_STEP) {
        fixedAccumulator -= FrameTime::FIXED_STEP;
        if (++steps > MAX_FIXED_STEPS_PER_FRAME) {
            fixedAccumulator = 0; // a long stall: drop the backlog rather than spiral
            break;
        }
        time.fixedTime += FrameTime::FIXED_STEP;
        // Gathered for every step, since the one before may have changed the trees.
        GatherComponents();
        for (Component* c : frameComponents) {
            if (c->started && c->IsActiveAndEnabled()) {
                c->FixedUpdate();
            }
        }
        scheduler.AfterFixedStep();
    }

    GatherComponents();
    for (Component* c : frameComponents) {
        if (c->started && c->IsActiveAndEnabled()) {
            c->Update();
        }
    }
    // Routines and animations run between Update and LateUpdate, so LateUpdate sees what both did
    // in this frame.
    scheduler.RoutinePhase();
    for (EngineSystem* s : systems) {
        s->AnimationPhase(dt);
    }
    GatherComponents();
    for (Component* c : frameComponents) {
        if (c->started && c->IsActiveAndEnabled()) {
            c->LateUpdate();
        }
    }
    scheduler.EndOfFramePhase();
    // Destruction comes before loading, so a LoadScene called from an OnDestroy still takes effect
    // in this frame.
    ProcessDestroyed();
    LoadPendingScene();
}

void Engine::SendApplicationPause(bool paused) {
    GatherComponents();
    for (Component* c : frameComponents) {
        // There is no test of started: a component can hear of a pause before its Start.
        if (c->IsActiveAndEnabled()) {
            c->OnApplicationPause(paused);
        }
    }
}

void Engine::SendApplicationFocus(bool focused) {
    GatherComponents();
    for (Component* c : frameComponents) {
        if (c->IsActiveAndEnabled()) {
            c->OnApplicationFocus(focused);
        }
    }
}

bool Engine::TakeBackgroundRequest() {
    // Reading clears the request, so several made before one read count as one.
    bool r = backgroundRequested;
    backgroundRequested = false;
    return r;
}

void Engine::DisableTree(GameObject& obj) {
    for (std::size_t i = obj.children.size(); i-- > 0;) {
        DisableTree(*obj.children[i]);
    }
    if (!obj.ActiveInHierarchy()) {
        return;
    }
    for (auto& c : obj.components) {
        if (c->enableCalled) {
            // DestroyNow tests the same flag, so its later pass does not send OnDisable again.
            c->enableCalled = false;
            c->OnDisable();
        }
    }
}

void Engine::DestroyNow(GameObject& obj) {
    // Depth first: children are told before their parent, as they are built after it.
    for (std::size_t i = obj.children.size(); i-- > 0;) {
        DestroyNow(*obj.children[i]);
    }
    bool active = obj.ActiveInHierarchy();
    // Set before the callbacks, so that a Destroy of this object from one of them is ignored.
    obj.destroyPending = true;
    for (auto& c : obj.components) {
        if (active && c->enableCalled) {
            c->enableCalled = false;
            c->OnDisable();
        }
        // Comes after OnDisable, to catch routines started there as well.
        scheduler.StopOwner(c.get());
    }
    // A separate loop, so every component of the object has been disabled before the first
    // OnDestroy. One that never awoke gets none.
    for (auto& c : obj.components) {
        if (c->awoken) {
            c->OnDestroy();
        }
    }
    for (EngineSystem* s : systems) {
        s->ObjectDestroyed(obj);
    }
    // A callback above may have queued this object (a child destroying its parent, say); it is gone now.
    std::erase(destroyQueue, &obj);
    auto& list = obj.parent ? obj.parent->children : RootListOf(obj);
    auto it = std::find_if(list.begin(), list.end(), [&obj](const auto& p) { return p.get() == &obj; });
    if (it != list.end()) {
        // Taken out of the list first, so the list no longer holds the object when it is freed at
        // the end of this block.
        std::unique_ptr<GameObject> doomed = std::move(*it);
        list.erase(it);
    }
}

void Engine::ProcessDestroyed() {
    // Callbacks may queue more objects; those go in the same frame. The swap keeps them out of the
    // batch being walked.
    while (!destroyQueue.empty()) {
        std::vector<GameObject*> batch;
        batch.swap(destroyQueue);
        // Keep only the topmost of each doomed subtree; its destruction takes the rest.
        std::vector<GameObject*> tops;
        for (GameObject* g : batch) {
            bool covered = false;
            // If a parent and its child are both queued, only the parent is kept: destroying it
            // frees the child, whose pointer must not be used afterwards.
            for (GameObject* p = g->parent; p; p = p->parent) {
                if (p->destroyPending) {
                    covered = true;
                    break;
                }
            }
            if (!covered) {
                tops.push_back(g);
            }
        }
        for (GameObject* g : tops) {
            DestroyNow(*g);
        }
    }
}

void Engine::LoadPendingScene() {
    if (pendingScene < 0) {
        return;
    }
    int index = pendingScene;
    // Reset before the build, so a scene that asks for another while being built gets it at the
    // end of the next frame.
    pendingScene = -1;
    while (!sceneRoots.empty()) {
        DestroyNow(*sceneRoots.back());
    }
    // Set between tear-down and build: OnDestroy callbacks still see the old scene as active, the
    // builder sees the new one.
    activeScene = index;
    Log("LoadScene " + std::to_string(index) + " " + scenes[index].name);
    scenes[index].build(*this);
}

} // namespace eng
