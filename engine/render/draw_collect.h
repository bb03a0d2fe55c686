#pragma once
// Turns a world into the frame's DrawList: its sprites and shapes through the primary camera,
// in draw order, then hierarchy order (the UI draws its canvases after them).
//
// The rules tick at the game's frame rate; frames are drawn at the display's, between two
// ticks. So drawing goes in two steps: capture() records what a tick left (every drawn thing's
// pose, look and identity, and the camera's view), and compose() draws a moment between the
// last two captures, each pose and the camera interpolated. A capture holds copies, never
// pointers it follows, so objects destroyed after it cannot be reached by a later compose.
//
// A teleport is drawn where it lands, never on the way: something that was not drawn at the
// tick before (spawned, activated again, a freshly loaded scene, a new camera) or that jumped
// further than a quarter of the view's height, or turned more than a quarter turn, in one tick.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/platform/draw_list.h"
#include "engine/render/sprite.h"

namespace engine {

class World;
class Camera;

// Where a drawn thing is in the world at one tick.
struct DrawnPose {
  Vec3 position;
  float rotation = 0;  // degrees counter-clockwise
  Vec2 scale{1, 1};    // world scale
};

// `alpha` of the way from `a` to `b`; the rotation turns by the shortest path.
DrawnPose interpolate(const DrawnPose& a, const DrawnPose& b, float alpha);

class DrawCollector {
 public:
  // A jump longer than this many view heights in one tick is a teleport.
  static constexpr float kTeleportViewHeights = 0.25f;
  static constexpr float kTeleportDegrees = 90;

  // Records the world as the tick that just ran left it; the capture before becomes the
  // previous one.
  void capture(World& world);
  // Clears `out` and fills it with the world `alpha` (0..1) of the way from the previous
  // capture to the last one, for a screen of `screen` pixels. 1 draws the last capture as it is.
  void compose(Vec2 screen, float alpha, DrawList& out) const;
  // capture() then compose(screen, 1, out): the world as it is now.
  void collect(World& world, Vec2 screen, DrawList& out) {
    capture(world);
    compose(screen, 1, out);
  }
  // Forgets both captures (the next one draws where everything is).
  void reset();

  // True when the last capture's camera is not the one of the capture before (a scene was
  // loaded, or the first capture): the frame loop then prepares the scene's pictures.
  bool cameraIsNew() const { return cameraIsNew_; }

  struct Item {
    const Script* source = nullptr;  // identity only, never followed
    std::weak_ptr<const void> life;  // tells a live source from a new one at the same address
    int drawOrder = 0;
    unsigned seq = 0;  // hierarchy order, so a plain sort is stable
    int previous = -1;  // the same thing in the previous capture; -1: drawn where it is now
    DrawnPose pose;
    bool isShape = false;
    std::string sprite;
    Color color;
    Vec2 size{1, 1};
    bool flipX = false;
    Shape::Kind kind = Shape::Kind::Circle;
    float cornerRadius = 0;
  };

  struct Capture {
    bool hasCamera = false;
    const Camera* camera = nullptr;  // identity only
    std::weak_ptr<const void> cameraLife;
    bool cameraFollows = false;  // the previous capture's camera is this one, and it did not jump
    Vec2 centre;
    float orthographicSize = 5;
    Rect viewport{0, 0, 1, 1};  // the camera's, 0..1 of the screen
    Color background = DrawList{}.clearColor;
    std::vector<Color> bands;
    std::vector<Item> items;  // in drawing order
  };
  const Capture& last() const { return current_; }

 private:
  void link();  // sets each item's `previous` and the camera's `cameraFollows`

  Capture previous_, current_;
  bool cameraIsNew_ = false;
  // Kept between ticks, so a tick allocates little once they have grown.
  std::vector<std::pair<const Script*, int>> index_;
};

}  // namespace engine
