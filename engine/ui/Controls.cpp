// Buttons, toggles, grids, tables and scroll views.
#include "engine/ui/Controls.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>

namespace eng {

// Touch callbacks drive buttons, toggles and scrolling, while the grid and table place children in
// cells running down from the parent's origin. A press saves a button's scale before shrinking it,
// and the scaled flag keeps a repeated press from saving the shrunken size. Switching a toggle on
// first switches off its group peers below the same parent. A drag moves the scroll view's first
// child and records a velocity, which Update spends as momentum before Clamp draws the content
// back to the clip rectangle.
void Button::OnPress(bool pressed) {
    if (!interactable) {
        return;
    }
    if (pressed && !scaled) {
        restScale = gameObject->localScale;
        gameObject->localScale = restScale * pressedScale;
        scaled = true;
    } else if (!pressed && scaled) {
        gameObject->localScale = restScale;
        scaled = false;
    }
}

void Button::OnDisable() {
    if (scaled) {
        gameObject->localScale = restScale;
        scaled = false;
    }
}

void Button::OnClick() {
    if (!interactable) {
        return;
    }
    auto handlers = onClick; // a handler may change the list
    for (auto& h : handlers) {
        if (h) {
            h();
        }
    }
}

void Toggle::Start() {
    if (checkmark) {
        checkmark->SetActive(value);
    }
}

void Toggle::SetValue(bool on, bool notify) {
    if (on == value) {
        return;
    }
    // Only switching on clears peers, so the nested SetValue(false) calls go no deeper. They run
    // before this toggle's own value changes, so a peer's handler still reads this one as off.
    if (on && group != 0 && gameObject->Parent()) {
        std::vector<Toggle*> peers;
        gameObject->Parent()->GetComponentsInChildren(peers, true);
        for (Toggle* t : peers) {
            if (t != this && t->group == group && t->value) {
                t->SetValue(false, notify);
            }
        }
    }
    value = on;
    if (checkmark) {
        checkmark->SetActive(on);
    }
    if (notify) {
        auto handlers = onChange;
        for (auto& h : handlers) {
            if (h) {
                h(on);
            }
        }
    }
}

// Only taps obey the radio rule; SetValue(false) still works, which is how a newly chosen peer
// switches this toggle off.
void Toggle::OnClick() {
    if (value && group != 0 && !optionCanBeNone) {
        return; // a radio group keeps one choice
    }
    SetValue(!value);
}

namespace {
std::vector<GameObject*> LayoutChildren(GameObject* parent, bool sortByName, bool hideInactive) {
    std::vector<GameObject*> list;
    for (const auto& c : parent->Children()) {
        if (!c->IsDestroyed() && (!hideInactive || c->ActiveSelf())) {
            list.push_back(c.get());
        }
    }
    if (sortByName) {
        // Stable, so equal names keep their sibling order. Names compare as text: "item10" comes
        // before "item2".
        std::stable_sort(list.begin(), list.end(),
                         [](GameObject* a, GameObject* b) { return a->name < b->name; });
    }
    return list;
}
} // namespace

// x counts along a line and y counts lines; Vertical swaps their roles. With maxPerLine 3 the
// fifth child gets x 1 and y 1, so a horizontal grid puts it at (cellWidth, -cellHeight).
void Grid::Reposition() {
    auto list = LayoutChildren(gameObject, sortByName, hideInactive);
    int x = 0, y = 0;
    for (GameObject* c : list) {
        float z = c->localPosition.z;
        c->localPosition = arrangement == Arrangement::Horizontal ? Vec3{cellWidth * x, -cellHeight * y, z}
                                                                  : Vec3{cellWidth * y, -cellHeight * x, z};
        // The increment comes first so that it also happens when maxPerLine is 0 and the line
        // never wraps.
        if (++x >= maxPerLine && maxPerLine > 0) {
            x = 0;
            ++y;
        }
    }
}

void Table::Reposition() {
    auto list = LayoutChildren(gameObject, sortByName, true);
    int cols = std::max(1, columns);
    // Rounds up to count a partly filled last row: 7 children in 3 columns give (7 + 2) / 3 = 3.
    std::size_t rows = (list.size() + static_cast<std::size_t>(cols) - 1) / static_cast<std::size_t>(cols);
    std::vector<float> colWidth(static_cast<std::size_t>(cols), 0), rowHeight(rows, 0);
    auto sizeOf = [](GameObject* g) {
        const Widget* w = g->GetComponent<Widget>();
        return w ? Vec2{w->width, w->height} : Vec2{0, 0};
    };
    for (std::size_t i = 0; i < list.size(); ++i) {
        Vec2 s = sizeOf(list[i]);
        colWidth[i % cols] = std::max(colWidth[i % cols], s.x);
        rowHeight[i / cols] = std::max(rowHeight[i / cols], s.y);
    }
    float y = 0;
    for (std::size_t r = 0; r < rows; ++r) {
        float x = 0;
        for (std::size_t c = 0; c < static_cast<std::size_t>(cols); ++c) {
            std::size_t i = r * cols + c;
            if (i >= list.size()) {
                break;
            }
            // The child's origin goes to the middle of its cell. With column widths 100 and 60 and
            // padding 5, the first x is 55, the next cell starts at 110 and the second x is 145.
            list[i]->localPosition = {x + colWidth[c] / 2 + padding.x, y - rowHeight[r] / 2 - padding.y,
                                      list[i]->localPosition.z};
            x += colWidth[c] + 2 * padding.x;
        }
        y -= rowHeight[r] + 2 * padding.y;
    }
}

GameObject* ScrollView::Content() const {
    return gameObject->Child(0);
}

// Measures in the scroll view's own space, which is also that of the content's localPosition, so
// Clamp can add differences straight to it. Using all four corners keeps the box right for rotated
// widgets.
Rect ScrollView::ContentBounds() const {
    GameObject* content = Content();
    if (!content) {
        return {};
    }
    std::vector<Widget*> widgets;
    content->GetComponentsInChildren(widgets);
    bool any = false;
    float l = 0, r = 0, b = 0, t = 0;
    Affine2D toLocal = gameObject->WorldMatrix().Inverse();
    for (Widget* w : widgets) {
        Vec2 corners[4];
        w->WorldCorners(corners);
        for (Vec2 c : corners) {
            Vec2 p = toLocal.Apply(c);
            if (!any) {
                l = r = p.x;
                b = t = p.y;
                any = true;
            }
            l = std::min(l, p.x);
            r = std::max(r, p.x);
            b = std::min(b, p.y);
            t = std::max(t, p.y);
        }
    }
    return {l, b, r - l, t - b};
}

void ScrollView::OnPress(bool pressed) {
    if (pressed) {
        velocity = {0, 0};
    }
}

void ScrollView::OnDragStart() {
    dragging = true;
}

void ScrollView::OnDrag(float dx, float dy) {
    GameObject* content = Content();
    if (!content) {
        return;
    }
    const DeviceInfo& d = GetEngine().Device();
    // Pixels into this panel's units.
    Affine2D toLocal = (WorldToPixels(d.screenWidth, d.screenHeight) * gameObject->WorldMatrix()).Inverse();
    Vec2 delta = toLocal.ApplyVector({dx, -dy});
    if (!horizontal) {
        delta.x = 0;
    }
    if (!vertical) {
        delta.y = 0;
    }
    content->localPosition = content->localPosition + Vec3{delta.x, delta.y, 0};
    // The 1 ms floor avoids dividing by zero. Each drag replaces the velocity: 10 units in 0.02 s
    // give 500 per second.
    double dt = std::max(GetEngine().Time().deltaTime, 1e-3);
    velocity = delta * static_cast<float>(1.0 / dt);
}

void ScrollView::OnDragEnd() {
    dragging = false;
}

void ScrollView::Update() {
    if (dragging) {
        return;
    }
    GameObject* content = Content();
    if (!content) {
        return;
    }
    float dt = static_cast<float>(GetEngine().Time().deltaTime);
    // The decay alone would never reach zero, so a glide at 1 unit per second or slower is
    // stopped.
    if (velocity.Length() > 1) {
        content->localPosition = content->localPosition + Vec3{velocity.x * dt, velocity.y * dt, 0};
        velocity = velocity * std::pow(0.05f, dt); // loses 95 % of its speed per second
    } else {
        velocity = {0, 0};
    }
    // Runs even without momentum, so content released past an edge is still drawn back.
    Clamp(false);
}

void ScrollView::Clamp(bool instant) {
    GameObject* content = Content();
    if (!content) {
        return;
    }
    Rect bounds = ContentBounds();
    Rect view = clipRect;
    Vec3 shift;
    if (vertical) {
        // Content that fits is held to the top edge; taller content closes a gap at either end. A
        // view from 100 down to -100 with content from 160 to -60 gives a shift of -40.
        if (bounds.height <= view.height || bounds.Top() < view.Top()) {
            shift.y = view.Top() - bounds.Top();
        } else if (bounds.Bottom() > view.Bottom()) {
            shift.y = view.Bottom() - bounds.Bottom();
        }
    }
    if (horizontal) {
        if (bounds.width <= view.width || bounds.Left() > view.Left()) {
            shift.x = view.Left() - bounds.Left();
        } else if (bounds.Right() < view.Right()) {
            shift.x = view.Right() - bounds.Right();
        }
    }
    if (std::abs(shift.x) < 0.01f && std::abs(shift.y) < 0.01f) {
        return;
    }
    // At 60 frames per second k is 0.2, closing a fifth of the gap each frame. The cap at 1 keeps
    // a long frame from overshooting.
    float k = instant ? 1.0f : std::min(1.0f, 12.0f * static_cast<float>(GetEngine().Time().deltaTime));
    content->localPosition = content->localPosition + shift * k;
    velocity = {0, 0};
}

void ScrollView::ResetPosition() {
    velocity = {0, 0};
    Clamp(true);
}

} // namespace eng
