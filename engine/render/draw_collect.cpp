#include "engine/render/draw_collect.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

using Item = DrawCollector::Item;

// One pass over the active hierarchy, parents before children: sprites and shapes.
void gather(SceneObject* o, std::vector<Item>& items) {
  if (!o->isActiveInTree()) return;
  for (auto& c : o->components()) {
    Script* b = c.get();
    if (!b->enabled()) continue;
    if (auto* s = dynamic_cast<const Sprite*>(b)) {
      items.push_back({s->drawOrder, static_cast<unsigned>(items.size()), s, nullptr});
    } else if (auto* sh = dynamic_cast<const Shape*>(b)) {
      items.push_back({sh->drawOrder, static_cast<unsigned>(items.size()), nullptr, sh});
    }
  }
  for (SceneObject* child : o->children()) gather(child, items);
}

using View = CameraView;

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

void DrawCollector::collect(World& world, Vec2 screen, DrawList& out) {
  items_.clear();
  out.clear();
  out.clearColor = DrawList{}.clearColor;
  for (SceneObject* r : world.roots()) gather(r, items_);

  if (Camera* cam = Camera::findPrimary(world)) {
    out.clearColor = cam->backgroundColor;
    const View view = cam->view(screen);
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
      return a.drawOrder != b.drawOrder ? a.drawOrder < b.drawOrder : a.seq < b.seq;
    });
    for (const Item& it : items_) {
      if (it.sprite) appendSprite(*it.sprite, view, out);
      else appendShape(*it.shape, view, out);
    }
  }
}

}  // namespace engine
