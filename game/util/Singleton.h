// The component singleton: one instance of T per run, found in the scene or created on first use.
//
// Instance() returns the object of type T already in the loaded scenes, or makes a new object
// "(singleton) <type>" that survives scene changes, adds T to it and returns that. Once an instance
// has been destroyed (at quit), Instance() answers nullptr with a warning and creates nothing.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <functional>
#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

namespace game {

// Every singleton type registers how to forget its instance, so that a new engine (a test, a
// restart of the program in one process) starts from a clean slate.
class SingletonRegistry {
  public:
    static void Register(std::function<void()> reset) { Resets().push_back(std::move(reset)); }
    static void ResetAll() {
        for (auto& r : Resets()) {
            r();
        }
    }

  private:
    static std::vector<std::function<void()>>& Resets() {
        static std::vector<std::function<void()>> resets;
        return resets;
    }
};

std::string DemangledTypeName(const std::type_info& info);

template <class T> class Singleton : public eng::Component {
  public:
    static T* Instance() {
        State& s = GetState();
        if (s.applicationIsQuitting) {
            eng::LogWarning("[Singleton] Instance '" + TypeName() +
                            "' already destroyed on application quit. Won't create again - returning null.");
            return nullptr;
        }
        std::lock_guard lock(s.lock);
        if (!s.instance) {
            eng::Engine* engine = eng::Engine::Current();
            if (!engine) {
                return nullptr;
            }
            std::vector<T*> found;
            engine->ForEachActiveObject([&found](eng::GameObject& g) {
                if (!g.IsDestroyed()) {
                    if (T* t = g.GetComponent<T>()) {
                        found.push_back(t);
                    }
                }
            });
            if (found.size() > 1) {
                eng::LogError(
                    "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                    "Reopenning the scene might fix it.");
                s.instance = found.front();
                return s.instance;
            }
            if (found.empty()) {
                eng::GameObject* go = engine->CreateObject("(singleton) " + TypeName());
                engine->DontDestroyOnLoad(go);
                s.instance = go->template AddComponent<T>();
                eng::Log("[Singleton] An instance of " + TypeName() + " is needed in the scene, so '" +
                         go->name + "' was created with DontDestroyOnLoad.");
            } else {
                s.instance = found.front();
                eng::Log("[Singleton] Using instance already created: " + s.instance->gameObject->name);
            }
        }
        return s.instance;
    }

    // True when an instance exists now (without creating one).
    static bool Exists() { return GetState().instance != nullptr; }

    void OnDestroy() override {
        State& s = GetState();
        s.applicationIsQuitting = true;
        if (s.instance == this) {
            s.instance = nullptr;
        }
    }

  private:
    struct State {
        T* instance = nullptr;
        bool applicationIsQuitting = false;
        std::recursive_mutex lock;
    };
    static State& GetState() {
        static State state;
        static const bool registered = [] {
            SingletonRegistry::Register([] {
                state.instance = nullptr;
                state.applicationIsQuitting = false;
            });
            return true;
        }();
        (void)registered;
        return state;
    }
    static std::string TypeName() { return DemangledTypeName(typeid(T)); }
};

} // namespace game
