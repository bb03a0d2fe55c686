#pragma once
// The UI's input: turns the frame's touches into button presses and clicks.
//
// The Engine runs UiInput::frame right after the frame's input (before physics), so click
// listeners run on the main thread before this frame's scripts. Per touch:
// - Down: the touch is hit-tested; a press starts on the button found, if it is interactable.
//   Taps made by keys (Touch::fromKey) never press anything.
// - Up: the press becomes a click only if the release point hits the same button, still
//   interactable. Cancelled: the press is dropped.
// Touches are never taken away from the world's input: the game sees every one of them.
//
// Hit testing, topmost first (the reverse of drawing order: canvases by drawOrder, then
// later objects over earlier ones). Only active objects under an active canvas count, and
// only these take touches: an Image with takesTouches, a Label with takesTouches, a Button's
// own rectangle. Under a Panel that does not block touches, or that cannot be seen (its group
// alpha, with its enclosing panels', at 0, as drawing skips it), nothing takes touches (they go
// through to whatever is below). The topmost element hit decides: the first enabled Button on
// it or above it receives the press; if there is none, or that button is not interactable
// (its own flag, or a Panel above it), the touch presses nothing, even if a button lies
// underneath. An element's own colour plays no part: a transparent image still takes touches.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class SceneObject;
class World;
struct Touch;
}  // namespace engine

namespace engine::ui {

class Button;
class UiRect;

// Presses in progress, one per finger.
class UiInput {
 public:
  void frame(World& world);

 private:
  struct Press {
    int id;
    Ref<Button> button;
  };
  void begin(World& world, Vec2 screen, const Touch& t);
  void end(World& world, Vec2 screen, const Touch& t);
  void drop(int id);
  std::vector<Press> presses_;
};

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
// Where a player would tap to press the named button (its centre, in window pixels);
// nothing when no such button exists. Scripted play taps there, so the press goes through
// hit testing like a finger's.
std::optional<Vec2> buttonTapPoint(World& world, const std::string& name);

}  // namespace engine::ui
