// A node of the scene tree: name, active flag, transform, ordered children and components.
//
// An object owns its children and components. Sibling order is draw order among equals. The
// transform is local (position, z rotation in degrees, scale); world values are composed from the
// parents. Changing the tree while the engine walks it is safe: walks work on snapshots, and
// destruction waits for the end of the frame.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace eng {

class Engine;

class GameObject {
  public:
    GameObject(Engine& engine, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    Vec3 localPosition;
    Vec3 localScale{1, 1, 1};
    float localRotation = 0;

    Engine& GetEngine() const { return *engine; }
    GameObject* Parent() const { return parent; }
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return children; }
    std::size_t ChildCount() const { return children.size(); }
    GameObject* Child(std::size_t index) const {
        return index < children.size() ? children[index].get() : nullptr;
    }
    GameObject* CreateChild(std::string childName, bool active = true);
    // Moves this object under newParent (nullptr: a root of its scene). With keepWorld the world
    // position stays; otherwise the local values stay.
    void SetParent(GameObject* newParent, bool keepWorld = false);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    // Finds a descendant by slash-separated path of names ("Panel/Button").
    GameObject* Find(std::string_view path) const;
    bool IsChildOf(const GameObject* ancestor) const;

    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);
    // True from Destroy() on, for the object and everything below it, until the end of the frame.
    bool IsDestroyed() const {
        for (const GameObject* g = this; g; g = g->parent) {
            if (g->destroyPending) {
                return true;
            }
        }
        return false;
    }

    Affine2D LocalMatrix() const { return Affine2D::Compose(localPosition, localRotation, localScale); }
    Affine2D WorldMatrix() const;
    Vec3 WorldPosition() const;
    void SetWorldPosition(Vec3 world);
    Vec3 LossyScale() const;

    template <class T, class... Args> T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T> T* GetComponent() const {
        for (const auto& c : components) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (auto* t = GetComponent<T>()) {
            return t;
        }
        for (const auto& ch : children) {
            if (includeInactive || ch->activeSelf) {
                if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) {
                    return t;
                }
            }
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        for (const auto& c : components) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                out.push_back(t);
            }
        }
        for (const auto& ch : children) {
            if (includeInactive || ch->activeSelf) {
                ch->GetComponentsInChildren(out, includeInactive);
            }
        }
    }
    template <class T> T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->parent) {
            if (auto* t = g->GetComponent<T>()) {
                return t;
            }
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

  private:
    friend class Engine;
    friend class Component;
    void Attach(std::unique_ptr<Component> c);
    void PropagateActivation(bool nowActive);
    void ActivateComponent(Component& c);
    void DeactivateComponent(Component& c);

    Engine* engine;
    GameObject* parent = nullptr;
    std::vector<std::unique_ptr<GameObject>> children;
    std::vector<std::unique_ptr<Component>> components;
    bool activeSelf = true;
    bool destroyPending = false;
    bool persistent = false;
};

} // namespace eng
