#pragma once
// A layout check that measures what a player sees. A frame the engine drew is drawn again
// off-screen on SDL's software renderer with the game's own text renderer (DejaVu on SDL2_ttf,
// at the size each label is drawn), and every visible label and touch target is measured:
//
// - a label's ink stays inside its own box, inside the screen, and inside the picture it sits
//   on (its backdrop: the topmost image under it), at least `margin` from that picture's edge
//   and from a frame drawn inside it (a plate's inner line);
// - nothing drawn after it covers it, not even in part: a panel, a badge or another label;
// - it keeps `margin` from any touch target it does not belong to and from every other label;
// - its contrast against what is drawn behind it is at least 4.5:1, or 3:1 for large text;
// - a touch target (a button a finger can reach: the topmost thing at its centre) is at least
//   `minTargetSide` on its short side, lies on the screen and overlaps no other target.
//
// Lengths are in reference units (the UI's 1080 x 1920 canvas), converted at the canvas scale.
// A label under a layer over the whole screen (the page below a pop-up's shade, or below another
// page) is not the player's to read then; it is measured on the screens where it is on top.

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/platform/draw_list.h"

namespace engine {
class SceneObject;
class World;
}  // namespace engine

namespace layout_check {

// The screen shapes every screen is laid out at, one pixel a reference unit across.
struct Shape {
  std::string name;
  engine::Vec2 size;
};
inline void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }  // for test names
const std::vector<Shape>& referenceShapes();  // 9:16, 3:4, 9:19.5
// Sizes to write pictures of the screens at, from UPDRAFT_LAYOUT_SHOTS ("DIR" or
// "DIR:540x960,768x1024"); empty when it is not set (the usual test run).
std::string shotsFolder();
std::vector<Shape> shotShapes();

struct Rules {
  float minTargetSide = 80;  // a thumb's target, short side
  float margin = 16;         // text from its backdrop's edge and from things it does not belong to
  float frameLine = 14;      // the widest a frame's line inside a backdrop is (a button's shine is wider)
  float contrast = 4.5f;
  float largeContrast = 3.0f;
  // Large text: 24 CSS pixels, or 18.7 bold, on a phone 390 points wide (1080 reference units).
  float largeRegular = 67;
  float largeBold = 52;
};

// The file each object of a loaded scene comes from: the scene's JSON, or the template that a
// part of it is a copy of (read from the scene's data, templates inside templates included).
class SourceFiles {
 public:
  explicit SourceFiles(const std::string& scene);
  std::string of(const engine::SceneObject& object) const;

 private:
  void read(const std::string& file, const void* json, const std::string& parentPath);
  std::string sceneFile_;
  std::vector<std::pair<std::string, std::string>> parts_;  // object path of a copy, its file
};

// What the world's canvases draw now, picture by picture and text by text, in drawing order.
struct Drawn {
  std::string who;     // "file: object"
  engine::Rect rect;   // pixels
  bool solid = false;  // a plain rectangle of one colour that hides what is behind it
};
std::vector<Drawn> drawnElements(engine::World& world, engine::Vec2 screen, const SourceFiles& files);

// A drawn picture that is not part of a scene: who drew each command ("" for the game's frame
// below it, which is background only).
struct DrawnBy {
  engine::DrawList list;
  std::vector<std::string> who;  // one per command of `list`
};

class Checker {
 public:
  explicit Checker(engine::Vec2 screen, Rules rules = {});
  ~Checker();
  Checker(const Checker&) = delete;
  Checker& operator=(const Checker&) = delete;

  // Every visible label and every reachable button of the world's canvases, in the frame it
  // drew last (`frame`: the world's pictures behind the UI come from it). Each finding reads
  // "file: object: what is wrong [screen, shape]".
  std::vector<std::string> checkScreen(engine::World& world, const engine::DrawList& frame,
                                       const SourceFiles& files, const std::string& screen);
  // The texts of a picture drawn by code (an advert card), with its touch targets given in
  // pixels, and the reference scale (pixels per reference unit) it was laid out at.
  std::vector<std::string> checkPicture(const DrawnBy& picture,
                                        const std::vector<std::pair<std::string, engine::Rect>>& targets,
                                        float scale, const std::string& screen);
  // A PNG of `frame` as a player sees it (texts included).
  bool savePicture(const engine::DrawList& frame, const std::string& path);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace layout_check
