/*
 * Follows each finger from touch down to release and clicks a button when both ends land on it.
 * UiInput::frame sends touches to begin, end or drop, which share the list of presses; begin and
 * end both ask hitTest which button is on top. The lookup functions at the end find a button by
 * name and give the pixel to tap, so scripted taps can take the same route.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/clock.h"
#include "engine/input/input.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/ui_walk.h"
#include "engine/scene/world.h"

namespace engine::ui {
namespace {

bool takesTouches(const UiNode& n) {
  return (n.image && n.image->takesTouches) || (n.label && n.label->takesTouches) || n.button;
}

Button* buttonAbove(SceneObject* o) {
  // A disabled Button is passed over and the search goes on upwards, but a non-interactable one is
  // returned; callers check that themselves.
  for (; o; o = o->parent())
    for (auto& c : o->components())
      if (auto* b = dynamic_cast<Button*>(c.get()); b && b->enabled()) return b;
  return nullptr;
}

SceneObject* findNamed(SceneObject* o, const std::string& name, bool wantInteractable) {
  if (!o->isActiveInTree()) return nullptr;
  // An object with the right name but no suitable Button does not end the search: its children are
  // still tried.
  if (o->name() == name)
    if (Button* b = o->find<Button>(); b && b->isRunning() && (!wantInteractable || b->isInteractable()))
      return o;
  for (SceneObject* c : o->children())
    if (SceneObject* f = findNamed(c, name, wantInteractable)) return f;
  return nullptr;
}

}  // namespace

void UiInput::frame(World& world) {
  const Vec2 screen = world.screenSize();
  const auto& touches = world.input().touches();
  for (const Touch& t : touches) {
    switch (t.phase) {
      case TouchPhase::Down: begin(world, screen, t); break;
      case TouchPhase::Up: end(world, screen, t); break;
      case TouchPhase::Cancelled: drop(t.id); break;
      default: break;
    }
  }
  // A finger that vanished without ending (a scene change) leaves no press behind.
  for (size_t i = presses_.size(); i-- > 0;) {
    // Runs backwards because drop erases from the list being walked.
    const int id = presses_[i].id;
    if (std::none_of(touches.begin(), touches.end(), [id](const Touch& t) { return t.id == id; })) drop(id);
  }
}

void UiInput::begin(World& world, Vec2 screen, const Touch& t) {
  // Clears a press left under a reused id, so an id has at most one entry, as end and drop assume.
  drop(t.id);
  if (t.fromKey) return;
  Button* b = hitTest(world, t.position, screen).button;
  if (!b || !b->isInteractable()) return;
  if (!b->isQuietEnough(world.input().touchDownTimeBeforeThisFrame(), world.clock().realTime())) return;
  presses_.push_back({t.id, b});
  b->setPressed(true);
}

void UiInput::end(World& world, Vec2 screen, const Touch& t) {
  auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.id == t.id; });
  if (it == presses_.end()) return;
  // Read before drop erases the entry. The click comes last, so listeners run when this finger's
  // press is already gone from the list.
  Button* pressed = it->button.get();
  drop(t.id);
  if (!pressed) return;
  if (hitTest(world, t.position, screen).button == pressed && pressed->isInteractable()) pressed->click();
}

void UiInput::drop(int id) {
  auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.id == id; });
  if (it == presses_.end()) return;
  Button* b = it->button.get();
  presses_.erase(it);
  // With two fingers on one button, lifting the first leaves it pressed; only the last one
  // releases it.
  if (b && std::none_of(presses_.begin(), presses_.end(), [b](const Press& p) { return p.button == b; }))
    b->setPressed(false);
}

UiHit hitTest(World& world, Vec2 pixel, Vec2 screen) {
  std::vector<Canvas*> canvases;
  collectCanvases(world, canvases);
  UiHit hit;
  for (Canvas* c : canvases) {
    const CanvasSpace space = c->space(screen);
    const Vec2 q = space.toCanvas(pixel);
    // Drawing order: the last element hit is the topmost.
    walkCanvas(*c, space, [&](const UiNode& n) {
      if (!n.blocksTouches) return false;  // nothing below takes touches either
      if (n.alpha <= 0) return false;       // a panel that cannot be seen takes none either
      // Each later hit replaces the earlier one, across canvases too, so the walk cannot stop at
      // the first match.
      if (takesTouches(n) && n.frame.contains(q)) hit.object = n.object;
      return true;
    });
  }
  if (hit.object) hit.button = buttonAbove(hit.object);
  return hit;
}

Button* findButton(World& world, const std::string& name) {
  // A name with a slash is looked up as a path to one object, without the preference for
  // interactable buttons.
  if (name.find('/') != std::string::npos) {
    SceneObject* o = world.findObject(name);
    Button* b = o ? o->find<Button>() : nullptr;
    return b && b->isRunning() ? b : nullptr;
  }
  // The first pass searches the whole world for an interactable button; only if that fails does
  // the second accept any running one.
  for (bool wantInteractable : {true, false})
    for (SceneObject* r : world.roots())
      if (SceneObject* o = findNamed(r, name, wantInteractable)) return o->find<Button>();
  return nullptr;
}

Vec2 screenCenter(const UiRect& rect) {
  const Rect r = rect.screenRect();
  return {r.x + r.w / 2, r.y + r.h / 2};
}

Vec2 screenCenter(const Button& button) {
  UiFrame f;
  CanvasSpace s;
  // Works from the object's frame, so a button without a UiRect gets the centre of its parent's
  // rectangle.
  if (!frameOf(button.object(), button.world().screenSize(), f, s)) return {};
  return s.toScreen(f.centre());
}

std::optional<Vec2> buttonTapPoint(World& world, const std::string& name) {
  Button* b = findButton(world, name);
  if (!b) return std::nullopt;
  return screenCenter(*b);
}

}  // namespace engine::ui
