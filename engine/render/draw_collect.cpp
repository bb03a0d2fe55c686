/*
 * Turns the scene into draw commands in two stages, so that a frame can show a moment between two
 * captures. capture() swaps the last capture into previous_, copies what the primary camera and
 * the active sprites and shapes show into current_, and has link() pair the items with their
 * earlier selves. compose() reads these two captures and not the world, blends paired poses by
 * alpha and appends the commands in sorted order. After reset() the next capture has nothing to
 * blend from.
 */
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

DrawnPose poseOf(const SceneObject& o) { return {o.position(), o.rotation(), o.worldScale()}; }

// Degrees from `a` to `b` the short way round, in (-180, 180].
float turnBetween(float a, float b) {
  float d = std::fmod(b - a, 360.0f);
  if (d > 180) d -= 360;
  // From 350 to 10 the remainder is -340, which becomes 20, so a blend passes through 360 instead
  // of turning back.
  if (d <= -180) d += 360;
  return d;
}

// One pass over the active hierarchy, parents before children: sprites and shapes.
void gather(SceneObject* o, std::vector<Item>& items) {
  // Returning here also leaves out everything below an inactive object.
  if (!o->isActiveInTree()) return;
  for (auto& c : o->components()) {
    Script* b = c.get();
    if (!b->enabled()) continue;
    const auto* s = dynamic_cast<const Sprite*>(b);
    const auto* sh = s ? nullptr : dynamic_cast<const Shape*>(b);
    if (!s && !sh) continue;
    // The reference holds only until the next emplace_back, which may move the items.
    Item& it = items.emplace_back();
    it.source = b;
    it.life = b->lifetime();
    it.seq = static_cast<unsigned>(items.size());
    it.pose = poseOf(*o);
    if (s) {
      it.drawOrder = s->drawOrder;
      it.sprite = s->sprite.name;
      it.color = s->color;
      it.size = s->size;
      it.flipX = s->flipX;
    } else {
      it.isShape = true;
      it.drawOrder = sh->drawOrder;
      it.color = sh->color;
      it.size = sh->size;
      it.kind = sh->kind;
      it.cornerRadius = sh->cornerRadius;
    }
  }
  for (SceneObject* child : o->children()) gather(child, items);
}

Rect centredRect(Vec2 c, float w, float h) { return {c.x - w / 2, c.y - h / 2, w, h}; }

void appendSprite(const Item& s, const DrawnPose& p, const CameraView& v, DrawList& out) {
  if (s.color.a <= 0) return;
  const float w = s.size.x * std::fabs(p.scale.x) * v.pixelsPerUnit;
  const float h = s.size.y * std::fabs(p.scale.y) * v.pixelsPerUnit;
  if (w <= 0 || h <= 0) return;
  ImageDraw d;
  d.sprite = s.sprite;
  d.dest = centredRect(v.toScreen(p.position), w, h);
  d.angleDegrees = p.rotation;
  d.color = s.color;
  // A negative x scale mirrors the sprite, so together with flipX the two cancel out.
  d.flipX = s.flipX != (p.scale.x < 0);
  out.commands.emplace_back(std::move(d));
}

void appendShape(const Item& s, const DrawnPose& p, const CameraView& v, DrawList& out) {
  if (s.color.a <= 0) return;
  const Vec2 scale = p.scale;
  const Vec2 c = v.toScreen(p.position);
  ShapeDraw d;
  d.color = s.color;
  switch (s.kind) {
    case Shape::Kind::Circle: {
      // Only the x size and x scale count, which keeps a circle round under an uneven scale.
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
      const float a = p.rotation * kPi / 180;
      const Vec2 half{std::cos(a) * len / 2, -std::sin(a) * len / 2};
      d.kind = ShapeKind::Line;
      // A start point and a signed extent rather than a box: 100 pixels turned 90 degrees gives
      // half (0, -50), so the height is -100 and the line ends above its start.
      d.dest = {c.x - half.x, c.y - half.y, 2 * half.x, 2 * half.y};
      d.thickness = s.size.y * std::fabs(scale.y) * v.pixelsPerUnit;
      break;
    }
  }
  out.commands.emplace_back(std::move(d));
}

}  // namespace

DrawnPose interpolate(const DrawnPose& a, const DrawnPose& b, float t) {
  DrawnPose p;
  p.position = a.position + (b.position - a.position) * t;
  p.rotation = a.rotation + turnBetween(a.rotation, b.rotation) * t;
  p.scale = {lerp(a.scale.x, b.scale.x, t), lerp(a.scale.y, b.scale.y, t)};
  return p;
}

void DrawCollector::reset() {
  previous_ = Capture{};
  current_ = Capture{};
  cameraIsNew_ = false;
}

void DrawCollector::capture(World& world) {
  // Swapping lets the older capture's storage be filled again. Without a camera its centre, size
  // and viewport stay stale, and hasCamera keeps them from being used.
  std::swap(previous_, current_);
  Capture& c = current_;
  c.items.clear();
  c.hasCamera = false;
  c.camera = nullptr;
  c.cameraLife.reset();
  c.cameraFollows = false;
  c.background = DrawList{}.clearColor;
  c.bands.clear();

  Camera* cam = Camera::findPrimary(world);
  // The address alone does not prove it is the same camera, since a new one may sit where a
  // destroyed one was.
  cameraIsNew_ = cam && !(previous_.hasCamera && previous_.camera == cam && !previous_.cameraLife.expired());
  if (!cam) return;  // nothing of the world is drawn without a camera
  c.hasCamera = true;
  c.camera = cam;
  c.cameraLife = cam->lifetime();
  c.centre = cam->object().position().xy() + cam->shake;
  c.orthographicSize = cam->orthographicSize > 0 ? cam->orthographicSize : 1;
  c.viewport = cam->viewport;
  c.background = cam->backgroundColor;
  c.bands = cam->bandColors;
  for (SceneObject* r : world.roots()) gather(r, c.items);
  std::sort(c.items.begin(), c.items.end(), [](const Item& a, const Item& b) {
    // std::sort may reorder equal elements, so seq settles ties: at the same drawOrder a parent is
    // drawn before its children.
    return a.drawOrder != b.drawOrder ? a.drawOrder < b.drawOrder : a.seq < b.seq;
  });
  link();
}

void DrawCollector::link() {
  Capture& c = current_;
  // The view is twice orthographicSize high, so at size 5 the limit is kTeleportViewHeights times
  // 10 world units. A longer move is shown at its new place at once, without a slide.
  const float jump = kTeleportViewHeights * 2 * c.orthographicSize;
  c.cameraFollows = !cameraIsNew_ && distance(previous_.centre, c.centre) <= jump;

  // The previous capture's live things by identity. A source that died since cannot match:
  // a new one may have been made at its address.
  index_.clear();
  for (size_t i = 0; i < previous_.items.size(); ++i)
    if (!previous_.items[i].life.expired()) index_.emplace_back(previous_.items[i].source, static_cast<int>(i));
  std::sort(index_.begin(), index_.end());
  for (Item& it : c.items) {
    it.previous = -1;
    if (cameraIsNew_) continue;
    // Real indices start at 0, so -1 sorts before any entry of the same source and the search
    // lands on its first one.
    auto found = std::lower_bound(index_.begin(), index_.end(), std::pair<const Script*, int>{it.source, -1});
    if (found == index_.end() || found->first != it.source) continue;
    const DrawnPose& before = previous_.items[static_cast<size_t>(found->second)].pose;
    if (distance(before.position.xy(), it.pose.position.xy()) > jump) continue;
    if (std::fabs(turnBetween(before.rotation, it.pose.rotation)) > kTeleportDegrees) continue;
    // An index into previous_.items, good only until the next capture() swaps the two.
    it.previous = found->second;
  }
}

void DrawCollector::compose(Vec2 screen, float alpha, DrawList& out) const {
  out.clear();
  const Capture& c = current_;
  out.clearColor = c.background;
  out.bandColors = c.bands;
  if (!c.hasCamera) return;
  const float t = std::clamp(alpha, 0.0f, 1.0f);
  CameraView view;
  view.screen = screen;
  float ortho = c.orthographicSize;
  view.centre = c.centre;
  // A new camera or one that jumped is shown at its new centre and size whatever alpha is.
  if (c.cameraFollows && t < 1) {
    view.centre = previous_.centre + (c.centre - previous_.centre) * t;
    ortho = lerp(previous_.orthographicSize, c.orthographicSize, t);
  }
  view.viewport = viewportPixels(c.viewport, screen);
  // A viewport 600 pixels high at size 5 gives 600 / 10 = 60 pixels per unit.
  view.pixelsPerUnit = view.viewport.h / (2 * ortho);
  for (const Item& it : c.items) {
    const DrawnPose pose =
        it.previous >= 0 && t < 1 ? interpolate(previous_.items[static_cast<size_t>(it.previous)].pose, it.pose, t) : it.pose;
    if (it.isShape) appendShape(it, pose, view, out);
    else appendSprite(it, pose, view, out);
  }
}

}  // namespace engine
