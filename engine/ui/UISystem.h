// The UI's part of the frame: touch dispatch, stepping tweens, clips and particles, and drawing.
//
// Touches: a press goes to the topmost touchable widget under the finger; moving past the drag
// threshold turns it into a drag, delivered to the first object from there upward that wants drags;
// a release without a drag over the pressed widget is a tap. One finger at a time.
// Drawing: widgets sorted by (panel depth, panel order, widget depth, tree order), batched by
// texture and clip; a frame whose geometry equals the last one is not drawn again. When the first
// batches stayed the same over the last two frames and the renderer can keep a picture, they are
// drawn once into it, and frames after start from it while only the batches above them change. On an
// output that keeps its last frame, a frame that changes in one place is drawn in that place only.
#pragma once

#include "engine/core/Engine.h"
#include "engine/ui/Widget.h"

#include <optional>
#include <vector>

namespace eng {

class UISystem final : public EngineSystem {
  public:
    explicit UISystem(Engine& engine);
    ~UISystem() override;

    float dragThresholdPixels = 8;
    Color clearColor = Color::Black();

    void InputPhase(std::vector<PointerEvent>& pointers, std::vector<KeyEvent>& keys) override;
    void AnimationPhase(double dt) override;
    void ObjectDestroyed(GameObject& obj) override;

    // The topmost touchable widget at a screen point (pixels, y down), or nullptr.
    Widget* HitTest(float px, float py);
    // Builds the frame and draws it when it differs from the last one (or when forced).
    // Returns whether anything was drawn.
    bool Draw(Renderer& renderer, bool force = false);
    std::size_t LastQuadCount() const { return lastIndices.size() / 6; }
    void UpdateAllAnchors();

  private:
    struct Item {
        Widget* widget;
        int panelDepth, panelOrder, depth, order;
    };
    struct Batch {
        TextureId texture;
        int clip; // index into clips, -1 none
        int firstIndex, indexCount;
        bool operator==(const Batch&) const = default;
    };
    void Collect(bool touchableOnly);
    void HandlePointer(const PointerEvent& e);
    GameObject* DragReceiver(GameObject* from) const;
    template <class H> void Send(GameObject* target, H&& call);
    // Whether batch k is the same as in the last frame drawn, geometry and clip.
    bool SameBatch(std::size_t k) const;
    // How many leading batches are the same as in the last frame drawn.
    std::size_t UnchangedBatches() const;
    // The pixels that differ from the last frame drawn: the places of the batches that changed, then
    // and now; nullopt when that is most of the output (or the batches do not pair up).
    std::optional<Rect> ChangedArea(int width, int height) const;
    void DrawBatches(Renderer& renderer, std::size_t from, std::size_t to);

    Engine& engine;
    std::vector<Item> items;
    std::vector<Component*> stepList;
    DrawSink sink;
    std::vector<Batch> batches;
    std::vector<Rect> clips;
    std::vector<Vertex> lastVertices;
    std::vector<int> lastIndices;
    std::vector<Batch> lastBatches;
    std::vector<Rect> lastClips;
    int lastWidth = 0, lastHeight = 0;
    std::size_t lastUnchanged = 0; // leading batches the last frame shared with the one before
    std::size_t keptBatches = 0;   // leading batches in the renderer's kept picture; 0: none

    int activeFinger = -1;
    GameObject* pressed = nullptr;
    GameObject* dragTarget = nullptr;
    Vec2 pressPos, lastPos;
    bool dragging = false;
};

} // namespace eng
