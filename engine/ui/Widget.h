// Widgets: rectangles in design units with a pivot, depth, colour and four anchored edges.
//
// A widget's rectangle is centred on its pivot at its object's origin. When anchored, each edge
// follows a target's edge: relative picks the point between the target's low (0) and high (1)
// edge, absolute adds design units. Draw order: panels by depth, then widgets by depth, then tree
// order. Touches reach the topmost touchable widget under the finger.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Renderer.h"

#include <vector>

namespace eng {

class Panel;

struct AnchorEdge {
    float relative = 0;
    float absolute = 0;
};

struct Anchors {
    bool enabled = false;
    GameObject* target = nullptr; // nullptr: the parent
    AnchorEdge left{0, 0}, right{1, 0}, bottom{0, 0}, top{1, 0};
};

// What a widget contributes to the frame: quads with a texture.
struct DrawSink {
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    void Quad(const Vec2 corners[4], float u0, float v0, float u1, float v1, Color c);
};

class Widget : public Component {
  public:
    float width = 100, height = 100;
    Vec2 pivot{0.5f, 0.5f};
    int depth = 0;
    Color color = Color::White();
    bool touchable = false;
    Anchors anchors;

    float Alpha() const { return color.a; }
    void SetAlpha(float a);
    void SetSize(float w, float h);
    // Alpha with every widget and panel above multiplied in.
    float FinalAlpha() const;
    Rect LocalRect() const;
    void WorldCorners(Vec2 out[4]) const; // bottom-left, top-left, top-right, bottom-right (world)
    bool HitTest(Vec2 world) const;
    void UpdateAnchors();

    // Draws into the sink in pixel space; texture returned through out. Returns false when nothing.
    virtual bool Fill(DrawSink& /*sink*/, TextureId& /*texture*/, const Affine2D& /*worldToPixels*/) {
        return false;
    }
    virtual bool IsDrawable() const { return false; }
};

// Groups the widgets below it for drawing; its depth orders the group, its clip (local design units)
// hides what lies outside.
class Panel : public Widget {
  public:
    bool clipping = false;
    Rect clipRect{-100, -100, 200, 200};
    bool IsDrawable() const override { return false; }
};

// A root with a design size. Its object's scale maps design units onto the screen so that the
// whole design fits: 2 / activeHeight, with the screen 2 world units high.
class UIRoot : public Component {
  public:
    float designWidth = 720, designHeight = 1280;
    bool fitWidth = true, fitHeight = true;

    void Awake() override;
    void LateUpdate() override;
    void SetDesignSize(float w, float h);
    // The visible area in root units (centred on the origin).
    float ActiveWidth() const;
    float ActiveHeight() const;
    // Screen pixels to root units (origin centre, y up) and back.
    Vec2 ScreenToRoot(Vec2 pixels) const;
    Vec2 RootToScreen(Vec2 units) const;
    Rect SafeArea() const; // in root units
    void Refit();
};

// The camera: the screen is 2 world units high, origin at its centre, y up.
Affine2D WorldToPixels(int screenWidth, int screenHeight);

} // namespace eng
