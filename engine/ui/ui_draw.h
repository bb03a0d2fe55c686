#pragma once
// Drawing of UI canvases into a DrawList (the frame loop draws them after the world).

#include <vector>

#include "engine/core/math.h"
#include "engine/platform/draw_list.h"

namespace engine {
class World;
}

namespace engine::ui {

class Canvas;
struct CanvasSpace;
struct UiNode;

// Active, enabled canvases that have no canvas above them, in drawing order: by drawOrder,
// then hierarchy order. `out` is cleared first.
void collectCanvases(World& world, std::vector<Canvas*>& out);
// Stable sort of canvases found in hierarchy order into drawing order.
void sortCanvases(std::vector<Canvas*>& canvases);

// Appends every canvas of the world (collectCanvases) to `out`, in drawing order. The canvas
// list is kept between frames, so drawing the UI allocates nothing once it has grown.
class UiDrawer {
 public:
  void append(World& world, Vec2 screenSize, DrawList& out);

 private:
  std::vector<Canvas*> canvases_;
};

// Appends the canvas's images and labels, parents before children, with group alpha applied.
// Elements that come out fully transparent or of zero size are left out (and so are the
// objects below a panel whose alpha makes them invisible).
void appendCanvasDraws(Canvas& canvas, Vec2 screenSize, DrawList& out);

// What one node of a canvas walk draws (its image, then its label), as appendCanvasDraws
// draws it; false when nothing below the node can show. Lets a check tell which object drew
// which command.
bool appendNodeDraws(const UiNode& node, const CanvasSpace& space, DrawList& out);

}  // namespace engine::ui
