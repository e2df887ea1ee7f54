// Interactive and layout widgets: buttons, toggles, grids, tables and scroll views.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Widget.h"

#include <functional>
#include <string>
#include <vector>

namespace eng {

// Calls its handlers on a tap. Pressed, it shrinks a little so that the finger sees it take.
class Button : public Component, public TouchHandler {
  public:
    std::vector<std::function<void()>> onClick;
    bool interactable = true;
    float pressedScale = 0.94f;

    void OnPress(bool pressed) override;
    void OnClick() override;
    void OnDisable() override;
    bool WantsDrag() const override { return false; }

  private:
    Vec3 restScale{1, 1, 1};
    bool scaled = false;
};

// On or off; toggles of the same group (non-zero) behave as radio buttons. The checkmark object,
// when set, is shown while the toggle is on.
class Toggle : public Component, public TouchHandler {
  public:
    int group = 0;
    bool optionCanBeNone = false;
    GameObject* checkmark = nullptr;
    std::vector<std::function<void(bool)>> onChange;

    bool Value() const { return value; }
    void SetValue(bool on, bool notify = true);
    void OnClick() override;
    void Start() override;
    bool WantsDrag() const override { return false; }

  private:
    bool value = false;
};

// Lays its active children out in cells, row by row (or column by column).
class Grid : public Component {
  public:
    enum class Arrangement { Horizontal, Vertical };
    Arrangement arrangement = Arrangement::Horizontal;
    float cellWidth = 100, cellHeight = 100;
    int maxPerLine = 0; // 0: one line
    bool sortByName = false;
    bool hideInactive = true;

    void Reposition();
    void Start() override { Reposition(); }
};

// Lays its active children out in columns using their widget sizes; sorted by object name.
class Table : public Component {
  public:
    int columns = 1;
    Vec2 padding{0, 0};
    bool sortByName = true;

    void Reposition();
    void Start() override { Reposition(); }
};

// A clipped panel whose content (its first child) is dragged to scroll, with a little momentum,
// and kept within bounds.
class ScrollView : public Panel, public TouchHandler {
  public:
    bool horizontal = false, vertical = true;

    GameObject* Content() const;
    void OnPress(bool pressed) override;
    void OnDragStart() override;
    void OnDrag(float dx, float dy) override;
    void OnDragEnd() override;
    void Update() override;
    // Puts the content back at its start (top or left edge).
    void ResetPosition();
    // The content's extent in local units, from its widgets.
    Rect ContentBounds() const;

  private:
    void Clamp(bool instant);
    Vec2 velocity;
    bool dragging = false;
};

} // namespace eng
