// Touch dispatch, animation stepping and drawing of the widget tree.
#include "engine/ui/UISystem.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Animation.h"
#include "engine/ui/Particles.h"
#include "engine/ui/Tween.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace eng {
namespace {
// Far outside any screen; the software rasteriser misbehaves on coordinates beyond this.
constexpr float MAX_COORDINATE = 1.0e6f;

// Looks only at the vertices from first on, the ones the current widget has just added, so one
// widget is judged without scanning the whole frame. NaN and infinity fail the isfinite tests; a
// finite value such as 2.0e6 fails the MAX_COORDINATE test. An empty range passes.
bool FiniteSince(const std::vector<Vertex>& v, std::size_t first) {
    for (std::size_t i = first; i < v.size(); ++i) {
        if (!std::isfinite(v[i].x) || !std::isfinite(v[i].y) || std::abs(v[i].x) > MAX_COORDINATE ||
            std::abs(v[i].y) > MAX_COORDINATE) {
            return false;
        }
    }
    return true;
}
} // namespace

UISystem::UISystem(Engine& e) : engine(e) {
    engine.AddSystem(this);
}
// The engine is used here once more, so it has to outlive this system.
UISystem::~UISystem() {
    engine.RemoveSystem(this);
}

// Refills the shared items list from bottom to top, with touchable widgets for HitTest or drawable
// ones for Draw. Each call discards the previous list.
void UISystem::Collect(bool touchableOnly) {
    items.clear();
    int order = 0;
    // Walk with the nearest panel carried down, so that each widget knows its group.
    struct Walker {
        UISystem& ui;
        bool touchableOnly;
        int& order;
        void Visit(GameObject& g, int panelDepth, int panelOrder) {
            // Returning here skips the whole subtree, so the children of an inactive or destroyed
            // object are left out as well.
            if (!g.ActiveSelf() || g.IsDestroyed()) {
                return;
            }
            // Numbers rise depth first, parent before children, across all roots. They break ties:
            // of two widgets with equal depths the later one in the tree lies on top.
            int myOrder = order++;
            // Panels get a pass of their own, so that a panel listed after a widget on the same
            // object still sets that widget's group.
            for (const auto& c : g.Components()) {
                if (!c->Enabled()) {
                    continue;
                }
                if (auto* p = dynamic_cast<Panel*>(c.get())) {
                    // The parameters are passed by value, so the new group reaches this object and
                    // its descendants but not its siblings.
                    panelDepth = p->depth;
                    panelOrder = myOrder;
                }
            }
            for (const auto& c : g.Components()) {
                if (!c->Enabled()) {
                    continue;
                }
                auto* w = dynamic_cast<Widget*>(c.get());
                if (!w) {
                    continue;
                }
                bool wanted = touchableOnly ? w->touchable : w->IsDrawable();
                if (wanted) {
                    bool isPanel = dynamic_cast<Panel*>(w) != nullptr;
                    // A panel's depth already places its whole group, so inside the group the
                    // panel itself counts as depth 0.
                    ui.items.push_back({w, panelDepth, panelOrder, isPanel ? 0 : w->depth, myOrder});
                }
            }
            for (const auto& ch : g.Children()) {
                Visit(*ch, panelDepth, panelOrder);
            }
        }
    } walker{*this, touchableOnly, order};
    for (const auto* list : {&engine.SceneRoots(), &engine.PersistentRoots()}) {
        for (const auto& r : *list) {
            walker.Visit(*r, 0, 0);
        }
    }
    // The group is compared first, so widget depth has no effect across panels: depth 50 in a
    // panel of depth 0 stays below depth 1 in a panel of depth 1. Panel order keeps two panels of
    // equal depth from mixing their widgets.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.panelDepth != b.panelDepth) {
            return a.panelDepth < b.panelDepth;
        }
        if (a.panelOrder != b.panelOrder) {
            return a.panelOrder < b.panelOrder;
        }
        if (a.depth != b.depth) {
            return a.depth < b.depth;
        }
        return a.order < b.order;
    });
}

void UISystem::UpdateAllAnchors() {
    engine.ForEachActiveObject([](GameObject& g) {
        for (const auto& c : g.Components()) {
            if (auto* w = dynamic_cast<Widget*>(c.get()); w && w->anchors.enabled && w->Enabled()) {
                w->UpdateAnchors();
            }
        }
    });
}

// Anchors are brought up to date first, so the rectangles tested match the present layout. The
// list is sorted for drawing, so walking it backwards meets the topmost widget first.
Widget* UISystem::HitTest(float px, float py) {
    UpdateAllAnchors();
    Collect(true);
    const DeviceInfo& d = engine.Device();
    Vec2 world = WorldToPixels(d.screenWidth, d.screenHeight).Inverse().Apply({px, py});
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (it->widget->HitTest(world)) {
            return it->widget;
        }
    }
    return nullptr;
}

// Calls every enabled TouchHandler on the target. A null, destroyed or inactive target is quietly
// skipped, which lets HandlePointer pass pressed and dragTarget without checking them.
template <class H> void UISystem::Send(GameObject* target, H&& call) {
    if (!target || target->IsDestroyed() || !target->ActiveInHierarchy()) {
        return;
    }
    // Copy: a handler may add or remove components.
    std::vector<TouchHandler*> handlers;
    for (const auto& c : target->Components()) {
        if (auto* h = dynamic_cast<TouchHandler*>(c.get()); h && c->Enabled()) {
            handlers.push_back(h);
        }
    }
    for (TouchHandler* h : handlers) {
        call(*h);
    }
}

// The pressed object itself is asked first, then its ancestors, so a button inside a scrolling
// list can leave the drag to the list. With no taker the result is nullptr; the movement still
// counts as a drag and no click follows.
GameObject* UISystem::DragReceiver(GameObject* from) const {
    for (GameObject* g = from; g; g = g->Parent()) {
        for (const auto& c : g->Components()) {
            if (auto* h = dynamic_cast<TouchHandler*>(c.get()); h && c->Enabled() && h->WantsDrag()) {
                return g;
            }
        }
    }
    return nullptr;
}

// Runs one press from Down to Up or Cancel. activeFinger says whether a press is in progress,
// pressed who got it, and dragging whether it has turned into a drag. Handlers see OnPress(true),
// perhaps OnDragStart and OnDrag calls, then OnDragEnd, OnPress(false) and perhaps OnClick.
void UISystem::HandlePointer(const PointerEvent& e) {
    Vec2 pos{e.x, e.y};
    switch (e.phase) {
    case PointerPhase::Down: {
        if (activeFinger >= 0) {
            return; // one finger at a time
        }
        Widget* hit = HitTest(e.x, e.y);
        // The finger is taken even when it hit nothing, so a second finger cannot start a press
        // until this one lifts.
        activeFinger = e.finger;
        pressed = hit ? hit->gameObject : nullptr;
        dragTarget = nullptr;
        dragging = false;
        pressPos = lastPos = pos;
        Send(pressed, [](TouchHandler& h) { h.OnPress(true); });
        break;
    }
    case PointerPhase::Move: {
        if (e.finger != activeFinger || !pressed) {
            return;
        }
        // Distance is measured from the press point, not from the last event, so small steps add
        // up. With a threshold of 8, moves to 5 and then 9 pixels start the drag at 9, and the
        // first OnDrag reports all 9.
        if (!dragging && (pos - pressPos).Length() >= dragThresholdPixels) {
            dragging = true;
            dragTarget = DragReceiver(pressed);
            Send(dragTarget, [](TouchHandler& h) { h.OnDragStart(); });
            // The way covered before the threshold counts too, so the dragged thing stays under the finger.
            lastPos = pressPos;
        }
        if (dragging) {
            Vec2 delta = pos - lastPos;
            // Screens count y downward; handlers get y upward like the UI.
            Send(dragTarget, [delta](TouchHandler& h) { h.OnDrag(delta.x, -delta.y); });
        }
        lastPos = pos;
        break;
    }
    case PointerPhase::Up:
    case PointerPhase::Cancel: {
        if (e.finger != activeFinger) {
            return;
        }
        // A local copy, because ObjectDestroyed may clear the member while the handlers below run.
        GameObject* p = pressed;
        bool wasDrag = dragging;
        if (wasDrag) {
            Send(dragTarget, [](TouchHandler& h) { h.OnDragEnd(); });
        }
        Send(p, [](TouchHandler& h) { h.OnPress(false); });
        // A click needs a real release: Cancel ends the press without one, and so does a finished
        // drag.
        if (!wasDrag && e.phase == PointerPhase::Up && p && !p->IsDestroyed()) {
            const DeviceInfo& d = engine.Device();
            Vec2 world = WorldToPixels(d.screenWidth, d.screenHeight).Inverse().Apply(pos);
            const Widget* w = p->GetComponent<Widget>();
            // The widget is tested by itself, not through the sorted list, so something that has
            // since appeared on top of it does not stop the click.
            if (!w || w->HitTest(world)) {
                Send(p, [](TouchHandler& h) { h.OnClick(); });
            }
        }
        // Reached for a press that hit nothing too, so the next Down is accepted again.
        activeFinger = -1;
        pressed = nullptr;
        dragTarget = nullptr;
        dragging = false;
        break;
    }
    }
}

// Events are handled in list order, so a Down and its Up arriving in the same frame still make a
// full tap.
void UISystem::InputPhase(std::vector<PointerEvent>& pointers, std::vector<KeyEvent>& /*keys*/) {
    for (const PointerEvent& e : pointers) {
        HandlePointer(e);
    }
}

// Drops the raw pointers to an object that is going away. activeFinger and dragging stay as they
// are: the finger still has to lift before a new press, and a surviving drag target still gets its
// OnDragEnd.
void UISystem::ObjectDestroyed(GameObject& obj) {
    if (pressed == &obj) {
        pressed = nullptr;
    }
    if (dragTarget == &obj) {
        dragTarget = nullptr;
    }
}

// Gathers first and steps afterwards, because a step can run callbacks that change the object
// tree, which must not happen during the walk. An animation started by such a callback is not in
// the list and takes its first step in a later frame.
void UISystem::AnimationPhase(double dt) {
    stepList.clear();
    engine.ForEachActiveObject([this](GameObject& g) {
        for (const auto& c : g.Components()) {
            Component* comp = c.get();
            if (comp->Enabled() && (dynamic_cast<Tween*>(comp) || dynamic_cast<Animation*>(comp) ||
                                    dynamic_cast<ParticleBurst*>(comp))) {
                stepList.push_back(comp);
            }
        }
    });
    for (Component* c : stepList) {
        // Checked again because an earlier step in this loop may have switched this component or
        // its object off.
        if (!c->IsActiveAndEnabled()) {
            continue;
        }
        if (auto* t = dynamic_cast<Tween*>(c)) {
            t->Step(dt);
        } else if (auto* a = dynamic_cast<Animation*>(c)) {
            a->Step(dt);
        } else if (auto* p = dynamic_cast<ParticleBurst*>(c)) {
            p->Step(dt);
        }
    }
    // Anchored widgets follow their targets every frame, so logic never reads stale sizes.
    UpdateAllAnchors();
}

// Builds the geometry of all widgets, joins it into batches, and compares it with the last frame
// drawn to decide between skipping, drawing a part, starting from the kept picture, or drawing
// everything.
bool UISystem::Draw(Renderer& renderer, bool force) {
    UpdateAllAnchors();
    Collect(false);
    int w = renderer.OutputWidth(), h = renderer.OutputHeight();
    Affine2D toPixels = WorldToPixels(w, h);
    sink.vertices.clear();
    sink.indices.clear();
    batches.clear();
    clips.clear();
    for (const Item& item : items) {
        int clip = -1;
        // The walk starts at the widget's own object and stops at the nearest enabled clipping
        // panel.
        for (const GameObject* g = item.widget->gameObject; g; g = g->Parent()) {
            if (const Panel* p = g->GetComponent<Panel>(); p && p->clipping && p->Enabled()) {
                Affine2D m = toPixels * g->WorldMatrix();
                Vec2 a = m.Apply({p->clipRect.Left(), p->clipRect.Top()});
                Vec2 b = m.Apply({p->clipRect.Right(), p->clipRect.Bottom()});
                // The y axis flips on the way to pixels, so min and abs are needed to get a
                // top-left corner and a positive size.
                clips.push_back(
                    {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)});
                clip = static_cast<int>(clips.size()) - 1;
                break;
            }
        }
        // Marks where this widget's geometry begins, both to count its indices and to cut it off
        // again if it proves unusable.
        int firstIndex = static_cast<int>(sink.indices.size());
        std::size_t firstVertex = sink.vertices.size();
        TextureId tex = 0;
        if (!item.widget->Fill(sink, tex, toPixels)) {
            continue;
        }
        int count = static_cast<int>(sink.indices.size()) - firstIndex;
        if (count == 0) {
            continue;
        }
        if (!FiniteSince(sink.vertices, firstVertex)) {
            // A widget with a broken transform draws nothing rather than poisoning the frame.
            Log("UISystem: " + item.widget->gameObject->name +
                " has a position that is not a number; not drawn");
            sink.vertices.resize(firstVertex);
            sink.indices.resize(static_cast<std::size_t>(firstIndex));
            continue;
        }
        // Each clipped widget pushes its own entry into clips, so the rectangles are compared, not
        // the indices; otherwise widgets under one panel would not share a batch.
        bool sameClip =
            !batches.empty() &&
            ((batches.back().clip < 0 && clip < 0) ||
             (batches.back().clip >= 0 && clip >= 0 &&
              clips[static_cast<std::size_t>(batches.back().clip)] == clips[static_cast<std::size_t>(clip)]));
        // Only the last batch can grow, since its indices must stay contiguous and the draw order
        // must hold. Textures A, B, A give three batches.
        if (!batches.empty() && batches.back().texture == tex && sameClip) {
            batches.back().indexCount += count;
        } else {
            batches.push_back({tex, clip, firstIndex, count});
        }
    }
    bool same = w == lastWidth && h == lastHeight && sink.vertices == lastVertices &&
                sink.indices == lastIndices && batches == lastBatches;
    if (same && !force) {
        return false;
    }
    // Stays 0 on a new output size or a renderer that cannot keep a picture, which also turns off
    // the reuse below.
    std::size_t unchanged = 0;
    if (renderer.KeepsBase()) {
        unchanged = w == lastWidth && h == lastHeight ? UnchangedBatches() : 0;
    }
    std::size_t from = 0;
    // Layers that stood still over two frames are kept (again, when more of them stand still than are
    // kept), so that frames which change everywhere (a deal, a scroll) are not slowed by copying a
    // picture they then draw over.
    std::size_t still = std::min(unchanged, lastUnchanged);
    // With 3 batches kept, unchanged 4 and lastUnchanged 3 give still 3, and the picture is
    // reused. If both are 5, still is 5 and the picture is made anew with 5 batches. If unchanged
    // is 2, it no longer fits.
    bool reuseBase = keptBatches > 0 && unchanged >= keptBatches && still <= keptBatches;
    std::optional<Rect> area;
    // A forced frame, a new size, or a frame that is about to record a new base is drawn whole.
    if (!force && (reuseBase || still == 0) && renderer.KeepsLastFrame() && w == lastWidth &&
        h == lastHeight) {
        area = ChangedArea(w, h);
    }
    if (area) {
        renderer.BeginFrameIn(clearColor, *area);
    } else {
        renderer.BeginFrame(clearColor);
    }
    if (reuseBase) {
        renderer.DrawBase();
        from = keptBatches;
    } else {
        keptBatches = still;
        if (keptBatches > 0 && renderer.BeginBase()) {
            DrawBatches(renderer, 0, keptBatches);
            renderer.EndBase();
            from = keptBatches;
        } else {
            // No base was recorded, so from stays 0 and every batch is drawn directly.
            keptBatches = 0;
        }
    }
    DrawBatches(renderer, from, batches.size());
    renderer.SetClip(nullptr);
    renderer.EndFrame();
    // Saved only for frames that were drawn, so a skipped frame leaves the comparison state alone.
    lastUnchanged = unchanged;
    lastVertices = sink.vertices;
    lastIndices = sink.indices;
    lastBatches = batches;
    lastClips = clips;
    lastWidth = w;
    lastHeight = h;
    return true;
}

// Draws batches from up to but not including to. Indices count from the start of the frame's
// vertices, so the whole vertex array goes along with each batch.
void UISystem::DrawBatches(Renderer& renderer, std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k) {
        const Batch& b = batches[k];
        renderer.SetClip(b.clip >= 0 ? &clips[static_cast<std::size_t>(b.clip)] : nullptr);
        renderer.DrawTriangles(b.texture, sink.vertices.data(), static_cast<int>(sink.vertices.size()),
                               sink.indices.data() + b.firstIndex, b.indexCount);
    }
}

// Batch equality covers only texture, clip index and index range, so the clip rectangle and the
// vertices are compared by value afterwards. A quad added to batch 0 moves the firstIndex of batch
// 1, say from 6 to 12, and batch 1 then counts as changed too.
bool UISystem::SameBatch(std::size_t k) const {
    const Batch& b = batches[k];
    if (k >= lastBatches.size() || !(b == lastBatches[k])) {
        return false;
    }
    if (b.clip >= 0 &&
        (static_cast<std::size_t>(b.clip) >= lastClips.size() ||
         !(clips[static_cast<std::size_t>(b.clip)] == lastClips[static_cast<std::size_t>(b.clip)]))) {
        return false;
    }
    for (int i = b.firstIndex; i < b.firstIndex + b.indexCount; ++i) {
        auto at = static_cast<std::size_t>(i);
        if (at >= lastIndices.size()) {
            return false;
        }
        int v = sink.indices[at];
        if (v != lastIndices[at] || static_cast<std::size_t>(v) >= lastVertices.size() ||
            !(sink.vertices[static_cast<std::size_t>(v)] == lastVertices[static_cast<std::size_t>(v)])) {
            return false;
        }
    }
    return true;
}

// Stops at the first difference: same, same, changed, same gives 2. Later equal batches do not
// count, because the kept picture lies beneath everything drawn after it.
std::size_t UISystem::UnchangedBatches() const {
    std::size_t k = 0;
    while (k < batches.size() && SameBatch(k)) {
        ++k;
    }
    return k;
}

// Covers both the old and the new place of each changed batch, so that the spot something left is
// repainted. A quad moving from x 100..150 to 120..170 gives 99..171 with the margin. nullopt
// makes Draw paint the whole frame.
std::optional<Rect> UISystem::ChangedArea(int width, int height) const {
    if (batches.size() != lastBatches.size()) {
        return std::nullopt;
    }
    // The bounds start inside out, so if no vertex is covered x1 stays below x0 and the check
    // after the loop catches it.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    auto cover = [&](const std::vector<Vertex>& vertices, const std::vector<int>& indices, const Batch& b) {
        for (int i = b.firstIndex; i < b.firstIndex + b.indexCount; ++i) {
            const Vertex& v = vertices[static_cast<std::size_t>(indices[static_cast<std::size_t>(i)])];
            x0 = std::min(x0, v.x);
            y0 = std::min(y0, v.y);
            x1 = std::max(x1, v.x);
            y1 = std::max(y1, v.y);
        }
    };
    for (std::size_t k = 0; k < batches.size(); ++k) {
        if (!SameBatch(k)) {
            cover(sink.vertices, sink.indices, batches[k]);
            cover(lastVertices, lastIndices, lastBatches[k]);
        }
    }
    if (x1 < x0 || y1 < y0) {
        return std::nullopt;
    }
    // A pixel more on each side, for the edges that filtering smears.
    x0 = std::max(0.0f, std::floor(x0) - 1);
    y0 = std::max(0.0f, std::floor(y0) - 1);
    x1 = std::min(static_cast<float>(width), std::ceil(x1) + 1);
    y1 = std::min(static_cast<float>(height), std::ceil(y1) + 1);
    Rect area{x0, y0, x1 - x0, y1 - y0};
    // Changes spread over most of the frame are cheaper drawn whole than cut to pieces.
    if (area.width <= 0 || area.height <= 0 ||
        area.width * area.height > 0.5f * static_cast<float>(width) * static_cast<float>(height)) {
        return std::nullopt;
    }
    return area;
}

} // namespace eng
