#pragma once
// The UI's input: turns the frame's touches into button presses and clicks.
//
// installUi(engine) hooks it into the frame loop (beforeUpdate: after input, before physics),
// so click listeners run on the main thread before this frame's updates. Per touch:
// - Began: the touch is hit-tested; a press starts on the button found, if it is interactable.
//   Touches marked uiIgnores (the arrow keys' synthetic taps) never press anything.
// - Ended: the press becomes a click only if the release point hits the same button, still
//   interactable. Canceled: the press is dropped.
// Touches are never taken away from engine::input(): the game sees every one of them.
//
// Hit testing, topmost first (the reverse of drawing order: canvases by drawOrder, then
// later objects over earlier ones). Only active objects under an active canvas count, and
// only these take touches: an Image with takesTouches, a Label with takesTouches, a Button's
// own rectangle. Under a Panel that does not block raycasts nothing takes touches (they go
// through to whatever is below). The topmost element hit decides: the first enabled Button on
// it or above it receives the press; if there is none, or that button is not interactable
// (its own flag, or a Panel above it), the touch presses nothing, even if a button lies
// underneath. Alpha plays no part.

#include <string>

#include "engine/core/math.h"

namespace engine {
class Engine;
class SceneObject;
class World;
}  // namespace engine

namespace engine::ui {

class Button;
class UiRect;

void installUi(Engine& engine);

struct UiHit {
  SceneObject* object = nullptr;  // the topmost element under the point
  Button* button = nullptr;      // the button that element belongs to (may be non-interactable)
};
UiHit hitTest(World& world, Vec2 pixel, Vec2 screenSize);

// The active, enabled Button on an active object named `name` (or at the path "A/B/C"),
// preferring an interactable one; nullptr when there is none.
Button* findButton(World& world, const std::string& name);
// Centre of an element in window pixels at the current screen size.
Vec2 screenCenter(const UiRect& rect);
Vec2 screenCenter(const Button& button);
// Scripted play: taps the centre of the named button as a player would (the tap is queued for
// the next frame, so it goes through hit testing). False when no such button exists.
bool pressButton(World& world, const std::string& name);

}  // namespace engine::ui
