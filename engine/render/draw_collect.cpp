#include "engine/render/draw_collect.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_draw.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

struct WorldItem {
  int drawOrder;
  unsigned seq;  // hierarchy order, so a plain sort is stable (stable_sort would allocate)
  const Sprite* sprite;  // one of the two is set
  const Shape* shape;
};

// Scratch lists kept between frames so a frame allocates nothing once they have grown.
struct Gathered {
  std::vector<WorldItem> items;
  std::vector<ui::Canvas*> canvases;
  Camera* tagged = nullptr;
  Camera* first = nullptr;
  void reset() {
    items.clear();
    canvases.clear();
    tagged = first = nullptr;
  }
};

// One pass over the active hierarchy, parents before children: world renderers, the camera
// Camera::main() would choose, and the canvases (their insides are the UI's to walk).
void gather(SceneObject* o, Gathered& g) {
  if (!o->isActiveInTree()) return;
  ui::Canvas* canvas = nullptr;
  for (auto& c : o->components()) {
    Script* b = c.get();
    if (!b->enabled()) continue;
    if (auto* s = dynamic_cast<const Sprite*>(b)) {
      g.items.push_back({s->drawOrder, static_cast<unsigned>(g.items.size()), s, nullptr});
    } else if (auto* sh = dynamic_cast<const Shape*>(b)) {
      g.items.push_back({sh->drawOrder, static_cast<unsigned>(g.items.size()), nullptr, sh});
    } else if (auto* cam = dynamic_cast<Camera*>(b)) {
      if (!g.first) g.first = cam;
      if (!g.tagged && cam->primary) g.tagged = cam;
    } else if (auto* cv = dynamic_cast<ui::Canvas*>(b); cv && !canvas) {
      canvas = cv;
    }
  }
  if (canvas) {
    g.canvases.push_back(canvas);
    return;
  }
  for (SceneObject* child : o->children()) gather(child, g);
}

// The camera's view in pixels: the same mapping as Camera::worldToScreen, but at the size
// this frame is drawn at.
struct View {
  Vec2 centre;
  float pixelsPerUnit;
  Vec2 screen;
  Vec2 toScreen(Vec3 w) const {
    return {(w.x - centre.x) * pixelsPerUnit + screen.x / 2, screen.y / 2 - (w.y - centre.y) * pixelsPerUnit};
  }
};

Rect centredRect(Vec2 c, float w, float h) { return {c.x - w / 2, c.y - h / 2, w, h}; }

void appendSprite(const Sprite& s, const View& v, DrawList& out) {
  if (s.color.a <= 0) return;
  const SceneObject& o = s.object();
  const Vec2 scale = o.worldScale();
  const float w = s.size.x * std::fabs(scale.x) * v.pixelsPerUnit;
  const float h = s.size.y * std::fabs(scale.y) * v.pixelsPerUnit;
  if (w <= 0 || h <= 0) return;
  ImageDraw d;
  d.sprite = s.sprite.name;
  d.dest = centredRect(v.toScreen(o.position()), w, h);
  d.angleDegrees = o.rotation();
  d.color = s.color;
  d.flipX = s.flipX != (scale.x < 0);
  out.commands.emplace_back(std::move(d));
}

void appendShape(const Shape& s, const View& v, DrawList& out) {
  if (s.color.a <= 0) return;
  const SceneObject& o = s.object();
  const Vec2 scale = o.worldScale();
  const Vec2 c = v.toScreen(o.position());
  ShapeDraw d;
  d.color = s.color;
  switch (s.kind) {
    case Shape::Kind::Circle: {
      const float dia = s.size.x * std::fabs(scale.x) * v.pixelsPerUnit;
      d.kind = ShapeKind::Circle;
      d.dest = centredRect(c, dia, dia);
      break;
    }
    case Shape::Kind::RoundedRect:
      d.kind = ShapeKind::RoundedRect;
      d.dest = centredRect(c, s.size.x * std::fabs(scale.x) * v.pixelsPerUnit,
                           s.size.y * std::fabs(scale.y) * v.pixelsPerUnit);
      d.radius = s.cornerRadius * std::fabs(scale.x) * v.pixelsPerUnit;
      break;
    case Shape::Kind::Line: {
      // Centred on the object, along its x axis (turned counter-clockwise; screen y is down).
      const float len = s.size.x * scale.x * v.pixelsPerUnit;
      const float a = o.rotation() * kPi / 180;
      const Vec2 half{std::cos(a) * len / 2, -std::sin(a) * len / 2};
      d.kind = ShapeKind::Line;
      d.dest = {c.x - half.x, c.y - half.y, 2 * half.x, 2 * half.y};
      d.thickness = s.size.y * std::fabs(scale.y) * v.pixelsPerUnit;
      break;
    }
  }
  out.commands.emplace_back(std::move(d));
}

}  // namespace

void collectDrawList(World& world, Vec2 screen, DrawList& out) {
  static Gathered g;  // drawing happens on the main thread only
  g.reset();
  out.clear();
  out.clearColor = DrawList{}.clearColor;
  for (SceneObject* r : world.roots()) gather(r, g);

  if (Camera* cam = g.tagged ? g.tagged : g.first) {
    out.clearColor = cam->backgroundColor;
    const Vec3 c = cam->object().position();
    const float ortho = cam->orthographicSize > 0 ? cam->orthographicSize : 1;
    const View view{{c.x, c.y}, screen.y / (2 * ortho), screen};
    std::sort(g.items.begin(), g.items.end(), [](const WorldItem& a, const WorldItem& b) {
      return a.drawOrder != b.drawOrder ? a.drawOrder < b.drawOrder : a.seq < b.seq;
    });
    for (const WorldItem& it : g.items) {
      if (it.sprite) appendSprite(*it.sprite, view, out);
      else appendShape(*it.shape, view, out);
    }
  }

  ui::sortCanvases(g.canvases);
  for (ui::Canvas* c : g.canvases) ui::appendCanvasDraws(*c, screen, out);
}

}  // namespace engine
