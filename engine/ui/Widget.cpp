// Widget geometry, anchoring, panels and the UI root.
#include "engine/ui/Widget.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <algorithm>

namespace eng {

// Corners come in the order WorldCorners gives: bottom-left, top-left, top-right, bottom-right.
// The bottom ones take v1 and the top ones v0. The two triangles share the diagonal from corner 0
// to corner 2, and base shifts their indices past the vertices already in the sink.
void DrawSink::Quad(const Vec2 c[4], float u0, float v0, float u1, float v1, Color col) {
    int base = static_cast<int>(vertices.size());
    vertices.push_back({c[0].x, c[0].y, u0, v1, col});
    vertices.push_back({c[1].x, c[1].y, u0, v0, col});
    vertices.push_back({c[2].x, c[2].y, u1, v0, col});
    vertices.push_back({c[3].x, c[3].y, u1, v1, col});
    for (int i : {0, 1, 2, 0, 2, 3}) {
        indices.push_back(base + i);
    }
}

// Both axes use half the height, so shapes keep their proportions at any aspect. For 720 x 1280,
// world (0, 0) lands on pixel (360, 640) and (0, 1) on (360, 0).
Affine2D WorldToPixels(int w, int h) {
    float half = h * 0.5f;
    return {half, 0, 0, -half, w * 0.5f, h * 0.5f};
}

void Widget::SetAlpha(float a) {
    color.a = a;
}

// On a widget with enabled anchors the next UpdateAnchors replaces this size with the one its
// edges give.
void Widget::SetSize(float w, float h) {
    width = w;
    height = h;
}

// Panels are widgets, so their alpha counts too. Own alpha 0.5 under a parent of 0.5 gives 0.25.
float Widget::FinalAlpha() const {
    float a = color.a;
    for (const GameObject* g = gameObject->Parent(); g; g = g->Parent()) {
        if (const Widget* w = g->GetComponent<Widget>()) {
            a *= w->color.a;
        }
    }
    return a;
}

// The pivot sits at the origin: 100 x 40 with pivot (0, 0.5) spans x 0..100 and y -20..20.
Rect Widget::LocalRect() const {
    return {-pivot.x * width, -pivot.y * height, width, height};
}

void Widget::WorldCorners(Vec2 out[4]) const {
    Rect r = LocalRect();
    Affine2D m = gameObject->WorldMatrix();
    out[0] = m.Apply({r.Left(), r.Bottom()});
    out[1] = m.Apply({r.Left(), r.Top()});
    out[2] = m.Apply({r.Right(), r.Top()});
    out[3] = m.Apply({r.Right(), r.Bottom()});
}

// The point is taken into local space rather than the rectangle into world space, so rotated and
// scaled widgets are tested exactly.
bool Widget::HitTest(Vec2 world) const {
    Affine2D inv = gameObject->WorldMatrix().Inverse();
    if (!LocalRect().Contains(inv.Apply(world))) {
        return false;
    }
    // Panels that clip hide touches outside their area as well.
    for (const GameObject* g = gameObject->Parent(); g; g = g->Parent()) {
        if (const Panel* p = g->GetComponent<Panel>(); p && p->clipping && p->Enabled()) {
            if (!p->clipRect.Contains(g->WorldMatrix().Inverse().Apply(world))) {
                return false;
            }
        }
    }
    return true;
}

// Computes size and position from the target's edges. With a target spanning x -360..360, left {0,
// 10} and right {1, -10} give -350 and 350: width 700 and, for a centred pivot, x 0.
void Widget::UpdateAnchors() {
    if (!anchors.enabled) {
        return;
    }
    GameObject* parent = gameObject->Parent();
    GameObject* target = anchors.target ? anchors.target : parent;
    if (!target) {
        return;
    }
    // The target's rectangle in its own space.
    Rect tr{0, 0, 0, 0};
    // A target with neither a Widget nor a UIRoot keeps the empty rectangle, so the edges follow
    // its origin as a point.
    if (const Widget* tw = target->GetComponent<Widget>()) {
        tr = tw->LocalRect();
    } else if (const UIRoot* root = target->GetComponent<UIRoot>()) {
        tr = {-root->ActiveWidth() / 2, -root->ActiveHeight() / 2, root->ActiveWidth(), root->ActiveHeight()};
    }
    // Into the space of this widget's parent.
    Affine2D toParent = target->WorldMatrix();
    if (parent) {
        toParent = parent->WorldMatrix().Inverse() * toParent;
    }
    Vec2 lo = toParent.Apply({tr.Left(), tr.Bottom()});
    Vec2 hi = toParent.Apply({tr.Right(), tr.Top()});
    float l = lo.x + (hi.x - lo.x) * anchors.left.relative + anchors.left.absolute;
    float r = lo.x + (hi.x - lo.x) * anchors.right.relative + anchors.right.absolute;
    float b = lo.y + (hi.y - lo.y) * anchors.bottom.relative + anchors.bottom.absolute;
    float t = lo.y + (hi.y - lo.y) * anchors.top.relative + anchors.top.absolute;
    // Edges that cross give size 0 instead of a negative one.
    float w = std::max(0.0f, r - l), h = std::max(0.0f, t - b);
    Vec3 pos{l + pivot.x * w, b + pivot.y * h, gameObject->localPosition.z};
    // Nothing is written when the layout already fits, so calling this several times a frame
    // leaves a settled widget untouched.
    if (w != width || h != height || !(pos == gameObject->localPosition)) {
        width = w;
        height = h;
        gameObject->localPosition = pos;
    }
}

void UIRoot::Awake() {
    Refit();
}
// Refits each frame, so a changed screen size is picked up without being reported.
void UIRoot::LateUpdate() {
    Refit();
}

void UIRoot::SetDesignSize(float w, float h) {
    designWidth = w;
    designHeight = h;
    Refit();
}

// The default 720 x 1280 design on a 1080 x 2400 screen has aspect 0.45; 720 / 0.45 = 1600 exceeds
// 1280, so the height becomes 1600 and ActiveWidth gives 720. A wider screen keeps 1280 and gains
// width instead.
float UIRoot::ActiveHeight() const {
    const DeviceInfo& d = GetEngine().Device();
    float aspect = d.screenHeight > 0 ? static_cast<float>(d.screenWidth) / d.screenHeight : 1;
    float h = designHeight;
    if (fitWidth && designWidth / aspect > h) {
        h = designWidth / aspect; // the screen is narrower than the design: grow the height
    }
    if (!fitHeight && fitWidth) {
        // When only the width is to fit, the height follows from it even if that is less than
        // designHeight.
        h = designWidth / aspect;
    }
    return h;
}

float UIRoot::ActiveWidth() const {
    const DeviceInfo& d = GetEngine().Device();
    float aspect = d.screenHeight > 0 ? static_cast<float>(d.screenWidth) / d.screenHeight : 1;
    return ActiveHeight() * aspect;
}

void UIRoot::Refit() {
    float s = 2.0f / ActiveHeight();
    Vec3 scale{s, s, s};
    if (!(gameObject->localScale == scale)) {
        gameObject->localScale = scale;
    }
}

// Inverts the same root-to-pixel transform RootToScreen applies, so the two undo each other.
Vec2 UIRoot::ScreenToRoot(Vec2 px) const {
    const DeviceInfo& d = GetEngine().Device();
    return (WorldToPixels(d.screenWidth, d.screenHeight) * gameObject->WorldMatrix()).Inverse().Apply(px);
}

Vec2 UIRoot::RootToScreen(Vec2 units) const {
    const DeviceInfo& d = GetEngine().Device();
    return (WorldToPixels(d.screenWidth, d.screenHeight) * gameObject->WorldMatrix()).Apply(units);
}

Rect UIRoot::SafeArea() const {
    const DeviceInfo& d = GetEngine().Device();
    // The safe area is in pixels with y up from the bottom; turn it into top-left pixel corners.
    Vec2 a = ScreenToRoot({d.safeArea.x, d.screenHeight - d.safeArea.y});
    Vec2 b = ScreenToRoot({d.safeArea.x + d.safeArea.width, d.screenHeight - d.safeArea.Top()});
    // Screen and root y run in opposite directions, so the corners are sorted here rather than
    // assumed to be in order.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

} // namespace eng
