// The base of every behaviour attached to a game object, with the engine's lifecycle callbacks.
//
// Order for one component: Awake (when its object is first active), OnEnable, Start (before its
// first Update or FixedUpdate), then once a frame FixedUpdate (per fixed step), Update and
// LateUpdate; OnDisable when it or its object is switched off; OnDestroy at the end of the frame in
// which its object was destroyed. Routines started by a component stop when its object goes
// inactive or is destroyed.
#pragma once

#include "engine/core/Routine.h"

#include <string>

namespace eng {

class Engine;
class GameObject;

class Component {
  public:
    virtual ~Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    GameObject* gameObject = nullptr;

    bool Enabled() const { return enabled; }
    void SetEnabled(bool on);
    bool IsActiveAndEnabled() const;
    Engine& GetEngine() const;

    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

  private:
    friend class GameObject;
    friend class Engine;
    bool enabled = true;
    bool awoken = false;
    bool started = false;
    bool enableCalled = false; // OnEnable delivered and OnDisable not yet
};

// Components that take touches implement this; the dispatcher calls it on the object under the finger.
class TouchHandler {
  public:
    virtual ~TouchHandler() = default;
    virtual void OnPress(bool /*pressed*/) {}
    virtual void OnClick() {}
    virtual void OnDragStart() {}
    virtual void OnDrag(float /*dxPixels*/, float /*dyPixels*/) {}
    virtual void OnDragEnd() {}
    // False for handlers that only take taps: a drag starting on them goes to the nearest ancestor
    // that wants it (a scroll view under a button, say).
    virtual bool WantsDrag() const { return true; }
};

// Components that take keyboard keys implement this; every active one hears every key.
class KeyHandler {
  public:
    virtual ~KeyHandler() = default;
    virtual void OnKey(const std::string& key) = 0;
};

} // namespace eng
