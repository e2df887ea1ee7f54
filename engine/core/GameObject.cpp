// Scene tree nodes: parenting, activation and the component lifecycle on (de)activation.
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace eng {

// Maintains a tree of owned nodes and turns changes in effective activity into component
// callbacks. Attach, SetActive and SetParent all lead to ActivateComponent and
// DeactivateComponent, whose awoken and enableCalled flags keep the callbacks paired. SetActive
// and SetParent compare ActiveInHierarchy before and after their change and walk the subtree only
// when it differs. World values are composed from the parent chain on each call, so there is no
// cache to invalidate. Ownership sits in the parent's children or in an engine root list; parent
// is a plain back pointer.
GameObject::GameObject(Engine& e, std::string n) : name(std::move(n)), engine(&e) {}

GameObject::~GameObject() {
    // Children go first so that no child outlives the parent it points to.
    children.clear();
    // Components go after the children, so they still exist while the children are torn down.
    components.clear();
}

GameObject* GameObject::CreateChild(std::string childName, bool active) {
    return engine->CreateObject(std::move(childName), this, active);
}

bool GameObject::ActiveInHierarchy() const {
    for (const GameObject* g = this; g; g = g->parent) {
        if (!g->activeSelf) {
            return false;
        }
    }
    return true;
}

void GameObject::ActivateComponent(Component& c) {
    if (!c.awoken) {
        // Set before the call, so that an activation triggered from inside Awake cannot run it
        // twice. Awake does not depend on enabled.
        c.awoken = true;
        c.Awake();
    }
    // Activity is tested again here because Awake may have switched the object or a parent off.
    if (c.enabled && !c.enableCalled && ActiveInHierarchy()) {
        c.enableCalled = true;
        c.OnEnable();
    }
}

void GameObject::DeactivateComponent(Component& c) {
    if (c.enableCalled) {
        c.enableCalled = false;
        c.OnDisable();
    }
    // Runs even if OnEnable was never called, and after OnDisable, so routines started in that
    // callback are stopped too.
    engine->Routines().StopOwner(&c);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject = this;
    components.push_back(std::move(c));
    // On an inactive object even Awake waits, until PropagateActivation first reaches the
    // component.
    if (ActiveInHierarchy() && !destroyPending) {
        ActivateComponent(*raw);
    }
}

void GameObject::PropagateActivation(bool nowActive) {
    // Index loops: a callback may add components or children while we walk.
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (nowActive) {
            ActivateComponent(*components[i]);
        } else {
            DeactivateComponent(*components[i]);
        }
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        // A child switched off by its own flag was inactive before and stays so, which lets its
        // whole subtree be skipped.
        if (children[i]->activeSelf) {
            children[i]->PropagateActivation(nowActive);
        }
    }
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf) {
        return;
    }
    bool was = ActiveInHierarchy();
    activeSelf = active;
    bool now = ActiveInHierarchy();
    // Under an inactive parent, was and now are both false: only the flag changes, and callbacks
    // wait for the parent.
    if (was != now && !destroyPending) {
        PropagateActivation(now);
    }
}

Affine2D GameObject::WorldMatrix() const {
    Affine2D m = LocalMatrix();
    for (const GameObject* g = parent; g; g = g->parent) {
        // The parent's matrix goes on the left, so a point passes through the child's transform
        // first.
        m = g->LocalMatrix() * m;
    }
    return m;
}

Vec3 GameObject::WorldPosition() const {
    // The object's own rotation and scale do not move its origin, so only the parents' matrices
    // are applied.
    Vec2 p = parent ? parent->WorldMatrix().Apply(localPosition.XY()) : localPosition.XY();
    float z = localPosition.z;
    for (const GameObject* g = parent; g; g = g->parent) {
        // Depth is composed separately, as the matrix is 2D: local z 2 under a parent at z 5 with
        // scale 3 gives 5 + 2 * 3 = 11.
        z = g->localPosition.z + z * g->localScale.z;
    }
    return {p.x, p.y, z};
}

Vec3 GameObject::LossyScale() const {
    Vec3 s = localScale;
    for (const GameObject* g = parent; g; g = g->parent) {
        s = {s.x * g->localScale.x, s.y * g->localScale.y, s.z * g->localScale.z};
    }
    return s;
}

void GameObject::SetWorldPosition(Vec3 world) {
    if (!parent) {
        localPosition = world;
    } else {
        Vec2 p = parent->WorldMatrix().Inverse().Apply(world.XY());
        Vec3 pw = parent->WorldPosition();
        Vec3 ps = parent->LossyScale();
        // Undoes the depth composition: (11 - 5) / 3 = 2. With a parent depth scale of zero, local
        // z becomes 0 instead of dividing by zero.
        float z = ps.z != 0 ? (world.z - pw.z) / ps.z : 0;
        localPosition = {p.x, p.y, z};
    }
}

void GameObject::SetParent(GameObject* newParent, bool keepWorld) {
    if (newParent == parent) {
        return;
    }
    // The walk starts at newParent itself, so making an object its own parent is refused as well.
    for (GameObject* g = newParent; g; g = g->parent) {
        if (g == this) {
            Log("GameObject::SetParent refused: " + name + " cannot become its own descendant");
            return;
        }
    }
    // World values and activity must be read before relinking, since they all depend on the old
    // parent chain.
    Vec3 world = WorldPosition();
    Vec3 worldScale = LossyScale();
    bool was = ActiveInHierarchy();

    auto& from = parent ? parent->children : engine->RootListOf(*this);
    auto it = std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == this; });
    if (it == from.end()) {
        return;
    }
    // Ownership is held here across the erase; otherwise removing the list entry would delete this
    // object in the middle of the call.
    std::unique_ptr<GameObject> self = std::move(*it);
    from.erase(it);
    parent = newParent;
    if (newParent) {
        newParent->children.push_back(std::move(self));
    } else {
        persistent = false;
        engine->sceneRoots.push_back(std::move(self));
    }
    if (keepWorld) {
        Vec3 ps = parent ? parent->LossyScale() : Vec3{1, 1, 1};
        // World scale 2 under a parent scale of 4 becomes local 0.5. An axis where the parent's
        // scale is zero falls back to 1.
        localScale = {ps.x != 0 ? worldScale.x / ps.x : 1, ps.y != 0 ? worldScale.y / ps.y : 1,
                      ps.z != 0 ? worldScale.z / ps.z : 1};
        SetWorldPosition(world);
    }
    bool now = ActiveInHierarchy();
    if (was != now && !destroyPending) {
        PropagateActivation(now);
    }
}

int GameObject::SiblingIndex() const {
    const auto& list = parent ? parent->children : engine->RootListOf(*this);
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == this) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void GameObject::SetSiblingIndex(int index) {
    auto& list = parent ? parent->children : engine->RootListOf(*this);
    int cur = SiblingIndex();
    if (cur < 0) {
        return;
    }
    // A found index means the list is not empty, so the upper bound is at least 0, as clamp
    // requires.
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    auto self = std::move(list[static_cast<std::size_t>(cur)]);
    list.erase(list.begin() + cur);
    // The index counts positions after the removal: moving A to 2 in A, B, C leaves B, C, then
    // inserts at the end, giving B, C, A.
    list.insert(list.begin() + index, std::move(self));
}

void GameObject::SetAsLastSibling() {
    SetSiblingIndex(1 << 30);
}

// Descends one name at a time and takes the first matching child not pending destruction. It does
// not go back to try a later sibling of the same name. An empty path gives nullptr, not this
// object.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty() && cur) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (const auto& c : cur->children) {
            if (c->name == part && !c->destroyPending) {
                next = c.get();
                break;
            }
        }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(cur == this ? nullptr : cur);
}

bool GameObject::IsChildOf(const GameObject* ancestor) const {
    for (const GameObject* g = parent; g; g = g->parent) {
        if (g == ancestor) {
            return true;
        }
    }
    return false;
}

} // namespace eng
