/*
 * Turns the canvases of a world into image and text commands. UiDrawer::append gathers the topmost
 * canvases, sorts them and walks each one; the walk hands its nodes to appendNodeDraws, which adds
 * the image first and the label over it. Commands are only appended, so their place in the list is
 * the order of painting.
 */
#include "engine/ui/ui_draw.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/ui_walk.h"
#include "engine/scene/world.h"

namespace engine::ui {
namespace {

void findCanvases(SceneObject* o, std::vector<Canvas*>& out) {
  if (!o->isActiveInTree()) return;
  if (Canvas* c = o->find<Canvas>(); c && c->enabled()) {
    out.push_back(c);
    // The search ends here because this canvas's own walk reaches a nested canvas as a plain node;
    // listing that one too would draw it twice. A disabled canvas does not end the search.
    return;
  }
  for (SceneObject* child : o->children()) findCanvases(child, out);
}

void appendImage(const Image& img, const UiNode& n, const CanvasSpace& space, DrawList& out) {
  const Color c{img.color.r * img.stateTint.r, img.color.g * img.stateTint.g, img.color.b * img.stateTint.b,
                img.color.a * img.stateTint.a * n.alpha};
  if (c.a <= 0) return;
  const Rect dest = n.frame.screenRect(space);
  if (dest.w <= 0 || dest.h <= 0) return;
  ImageDraw d;
  d.sprite = img.sprite.name;
  d.dest = dest;
  d.angleDegrees = n.frame.angle;
  d.color = c;
  // screenRect drops the sign of the scale, so a mirrored element still has a positive width and
  // the mirroring is kept only by this flag.
  d.flipX = n.frame.scale.x < 0;
  d.fill = img.fillMode;
  d.fillAmount = clamp01(img.fillAmount);
  d.fillStart = img.fillStart;
  d.fillClockwise = img.fillClockwise;
  const float width = space.size.x * space.scale, height = space.screenHeight;
  constexpr float kSlack = 0.5f;  // pixels
  // Holds only for an unrotated, unfilled image without a sprite name that reaches all four window
  // edges within the slack: in a window 800 wide, a span from 0.4 to 799.6 still counts.
  d.coversWindow = d.sprite.empty() && d.angleDegrees == 0 && d.fill == FillMode::None && dest.x <= kSlack &&
                   dest.y <= kSlack && dest.x + dest.w >= width - kSlack && dest.y + dest.h >= height - kSlack;
  out.commands.emplace_back(std::move(d));
}

void appendLabel(const Label& label, const UiNode& n, const CanvasSpace& space, DrawList& out) {
  if (label.text.empty()) return;
  const float a = label.color.a * n.alpha;
  if (a <= 0) return;
  const Rect box = n.frame.screenRect(space);
  // Text follows the vertical scale alone: font size 20 at canvas scale 2 and element scale 1.5
  // comes out at 60 pixels.
  const float pixelsPerUnit = space.scale * std::fabs(n.frame.scale.y);
  if (box.w <= 0 || box.h <= 0 || pixelsPerUnit <= 0) return;
  TextDraw t;
  t.text = label.text;
  t.box = box;
  t.fontSize = label.fontSize * pixelsPerUnit;
  t.color = {label.color.r, label.color.g, label.color.b, a};
  t.align = label.alignment;
  t.wrap = label.wrap;
  t.bold = label.bold;
  t.sizeTagScale = pixelsPerUnit;
  out.commands.emplace_back(std::move(t));
}

}  // namespace

void sortCanvases(std::vector<Canvas*>& canvases) {
  // Insertion sort: stable, allocation-free, and there are only ever a few canvases.
  for (size_t i = 1; i < canvases.size(); ++i)
    for (size_t j = i; j > 0 && canvases[j - 1]->drawOrder > canvases[j]->drawOrder; --j)
      std::swap(canvases[j - 1], canvases[j]);
}

void collectCanvases(World& world, std::vector<Canvas*>& out) {
  out.clear();
  for (SceneObject* r : world.roots()) findCanvases(r, out);
  sortCanvases(out);
}

void UiDrawer::append(World& world, Vec2 screen, DrawList& out) {
  collectCanvases(world, canvases_);
  for (Canvas* c : canvases_) appendCanvasDraws(*c, screen, out);
}

bool appendNodeDraws(const UiNode& n, const CanvasSpace& space, DrawList& out) {
  if (n.alpha <= 0) return false;  // nothing below can show
  if (n.image) appendImage(*n.image, n, space, out);
  if (n.label) appendLabel(*n.label, n, space, out);
  return true;
}

void appendCanvasDraws(Canvas& canvas, Vec2 screen, DrawList& out) {
  const CanvasSpace space = canvas.space(screen);
  walkCanvas(canvas, space, [&](const UiNode& n) { return appendNodeDraws(n, space, out); });
}

}  // namespace engine::ui
